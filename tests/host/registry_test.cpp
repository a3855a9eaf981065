/*
 * Checks the registry in which modules describe their classes, and the format lookup that reads
 * from it. An entry is a dictionary found by class and interface together; a registration creates
 * it and then puts its values in. The format service answers a name with a code only after such an
 * entry has been written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/class_registry.h"
#include "platform/host/testing/host_test.h"
#include <zel/identifiers.h>

namespace zel::host {
namespace {

// Adds the two sides of format handling to the host fixture: writing an entry as a registration
// does, and looking a name up through the service.
class RegistryTest : public HostTest {
 protected:
  // What a registration writes for one format.
  void RegisterFormat(const Guid& classId, const char* format) {
    // The entry is used through a plain pointer and not released here.
    Dictionary* entry = nullptr;
    ASSERT_EQ(host.Registry()->CreateEntry(3, classId, IID_FormatIdentity, &entry), 0u);
    ASSERT_EQ(entry->Put(kTypeText, "Name", 0, "Name"), 0u);
    ASSERT_EQ(entry->Put(kTypeText, format, 0, "Format"), 0u);
  }

  Result Lookup(const char* name, FileFormatSpec* formatSpec) {
    Ref<FormatService> formats;
    // EXPECT is used instead of ASSERT because googletest's fatal checks need a function that
    // returns void.
    EXPECT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_FormatService,
                                              formats.PutVoid()),
              0u);
    return formats->LookupFormat(name, formatSpec);
  }
};

TEST_F(RegistryTest, KeepsEntriesByClassAndInterface) {
  Dictionary* reader = nullptr;
  ASSERT_EQ(host.Registry()->CreateEntry(9, ZelImporter, IID_SoundReader, &reader), 0u);
  const uint8_t ids[4] = {1, 2, 3, 4};
  reader->Put(kTypeBytes, ids, 4, "UnderstoodReceptors");
  Dictionary* shutdown = nullptr;
  ASSERT_EQ(host.Registry()->CreateEntry(9, ZelImporter, IID_ModuleShutdown, &shutdown), 0u);

  const ClassRegistryObject& registry = host.RegistryObject();
  ASSERT_EQ(registry.Entries().size(), 2u);
  EXPECT_EQ(registry.Entries()[0].context, 9u);
  EXPECT_EQ(registry.Find(ZelImporter, IID_SoundReader)->Bytes("UnderstoodReceptors"),
            std::vector<uint8_t>({1, 2, 3, 4}));
  // An entry with nothing put into it is still found, with no keys.
  EXPECT_TRUE(registry.Find(ZelImporter, IID_ModuleShutdown)->Keys().empty());
  // Both halves of the key must match; a known class with another interface, or the reverse, gives
  // null.
  EXPECT_EQ(registry.Find(ZelImporter, IID_SoundWriter), nullptr);
  EXPECT_EQ(registry.Find(NullId, IID_SoundReader), nullptr);
}

TEST_F(RegistryTest, ASecondRegistrationReplacesTheEntry) {
  RegisterFormat(ZelImporter, "kTavCfFormat_ZEL");
  RegisterFormat(ZelImporter, "kTavCfFormat_ZEL");
  // The same class and interface give one entry, and the format's name is listed once.
  EXPECT_EQ(host.RegistryObject().Entries().size(), 1u);
  EXPECT_EQ(host.RegistryObject().FormatNames(), std::vector<std::string>({"kTavCfFormat_ZEL"}));
}

TEST_F(RegistryTest, LookupFindsOnlyRegisteredFormats) {
  FileFormatSpec formatSpec{};
  // A marker value: finding it unchanged after a failed lookup shows that the caller's spec was
  // not written.
  formatSpec.FormatCode = 0xBEEF;
  EXPECT_EQ(Lookup("kTavCfFormat_ZEL", &formatSpec), ErrNotFound);
  EXPECT_EQ(formatSpec.FormatCode, 0xBEEF);

  RegisterFormat(ZelImporter, "kTavCfFormat_ZEL");
  // An interface ID serves as the class here; it need only differ from the first, or this
  // registration would replace the earlier entry.
  RegisterFormat(IID_SoundReader, "kTavCfFormat_Other");
  // The two formats get codes 1 and 2 in the order they were registered, and names match by exact
  // case.
  struct Case {
    const char* name;
    Result expected;
    uint16_t code;
  } cases[] = {
      {"kTavCfFormat_ZEL", 0, 1},
      {"kTavCfFormat_Other", 0, 2},
      {"kTavCfFormat_zel", ErrNotFound, 0xBEEF},
      {"", ErrNotFound, 0xBEEF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The marker is set again each round, since a successful lookup overwrites it.
    formatSpec.FormatCode = 0xBEEF;
    EXPECT_EQ(Lookup(c.name, &formatSpec), c.expected);
    EXPECT_EQ(formatSpec.FormatCode, c.code);
  }
}

}  // namespace
}  // namespace zel::host
