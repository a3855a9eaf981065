/*
 * Tests what becomes of host objects after their last Release, when the host keeps them and when
 * it does not. The first test needs no objects and checks the names given to the slots of the
 * interface tables. The next two compare a host that keeps released objects with one that deletes
 * them. The last calls kept objects and expects the process to end with a message. Keeping is
 * switched on before the objects are made, and GiveBack lets go of what was kept.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/host/dictionary.h"
#include "platform/host/file_stream.h"
#include "platform/host/freed_objects.h"
#include "platform/host/host.h"
#include <zel/module_interfaces.h>

namespace zel::host {
namespace {

// Every name the traps give a slot is that slot of the contract's table.
TEST(FreedObjectsTest, SlotNamesAreTheContractsSlots) {
  // The table entries are pointers, so an offset divided by the pointer size is the slot number:
  // with 8-byte pointers, Put of Dictionary at offset 48 is slot 6.
  constexpr size_t kWord = sizeof(void*);
  const struct {
    const char* kind;
    size_t slot;
    const char* name;
  } cases[] = {
      {"HostStream", offsetof(ZelHostStreamVtbl, Tell) / kWord, "Tell"},
      {"HandleStream", offsetof(ZelHostStreamVtbl, Control) / kWord, "Control"},
      {"Dictionary", offsetof(ZelDictionaryVtbl, Put) / kWord, "Put"},
      {"Dictionary", offsetof(ZelDictionaryVtbl, Get) / kWord, "Get"},
      {"FileService", offsetof(ZelFileServiceVtbl, OpenWriteStream) / kWord, "OpenWriteStream"},
      {"HandleService", offsetof(ZelHandleServiceVtbl, FreeHandle) / kWord, "FreeHandle"},
      {"HandleStreamService", offsetof(ZelHandleStreamServiceVtbl, OpenHandleStream) / kWord, "OpenHandleStream"},
      {"HostModuleInfo", offsetof(ZelHostModuleInfoVtbl, GetHostModule) / kWord, "GetHostModule"},
      {"ClassRegistry", offsetof(ZelClassRegistryVtbl, CreateEntry) / kWord, "CreateEntry"},
      {"HostAllocator", offsetof(ZelHostAllocatorVtbl, Free) / kWord, "Free"},
      {"SoundReceptor", offsetof(ZelSoundReceptorVtbl, PutBuffer) / kWord, "PutBuffer"},
      {"SoundStreamReceptor", offsetof(ZelSoundStreamReceptorVtbl, SetStream) / kWord, "SetStream"},
      {"ZelDecoder", offsetof(ZelSoundStreamFilterVtbl, End) / kWord, "End"},
  };
  for (const auto& c : cases) {
    const char* name = SlotName(c.kind, static_cast<unsigned>(c.slot));
    EXPECT_STREQ(name != nullptr ? name : "(none)", c.name) << c.kind << " slot " << c.slot;
  }
  EXPECT_EQ(SlotName("Dictionary", 3), nullptr);  // reserved
  EXPECT_EQ(SlotName("Dictionary", 7), nullptr);  // past the table
  EXPECT_EQ(SlotName("Other", 0), nullptr);
}

TEST(FreedObjectsTest, KeptObjectsLeaveTheBooksAndTheirMemoryGoesBack) {
  Host host;
  host.KeepFreedObjects(true);
  // The host may have live objects of its own, so later counts are compared with this one and not
  // with zero.
  const size_t before = host.books.LiveObjects();
  auto* dictionary = new DictionaryObject(host);
  // The stream is never opened, so the file need not exist.
  auto* stream = new FileStream(host, "no-such-file", FileStream::Direction::Read);
  EXPECT_EQ(host.books.LiveObjects(), before + 2);
  EXPECT_EQ(dictionary->Release(), 0u);
  EXPECT_EQ(stream->Release(), 0u);
  EXPECT_EQ(host.books.LiveObjects(), before);
  EXPECT_TRUE(host.books.Balanced()) << host.books.Report();
  EXPECT_EQ(host.freed.Kept(), 2u);
  host.freed.GiveBack();  // a leak checker sees it if not
  EXPECT_EQ(host.freed.Kept(), 0u);
}

TEST(FreedObjectsTest, WithoutKeepingAnObjectIsDeleted) {
  Host host;
  auto* dictionary = new DictionaryObject(host);
  EXPECT_EQ(dictionary->Release(), 0u);
  EXPECT_EQ(host.freed.Kept(), 0u);
}

// A call on a kept object ends the process with the object and the slot
// named, whatever the slot's arguments.
TEST(FreedObjectsDeathTest, ACallOnAKeptObjectNamesTheObjectAndSlot) {
  // In this style the child process runs the test again from its start, so it makes its own host
  // and kept objects before the fatal call.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Host host;
  host.KeepFreedObjects(true);
  Dictionary* dictionary = new DictionaryObject(host);
  HostStream* stream = new FileStream(host, "no-such-file", FileStream::Direction::Read);
  dictionary->Release();
  stream->Release();
  const double seconds = 1;
  uint32_t position = 0;
  // Each fatal call ends only a child process, so the next check can use the same objects. Both
  // objects are number 1 because each kind is numbered by itself. The text is a pattern in which a
  // dot matches any character.
  EXPECT_DEATH(dictionary->Put(kTypeFloat64, &seconds, 8, "t"),
               "a call on Dictionary 1 after its last Release: slot 6 .Put.");
  EXPECT_DEATH(stream->Tell(&position), "a call on HostStream 1 after its last Release: slot 8 .Tell.");
  EXPECT_DEATH(stream->Release(), "a call on HostStream 1 after its last Release: slot 2 .Release.");
}

}  // namespace
}  // namespace zel::host
