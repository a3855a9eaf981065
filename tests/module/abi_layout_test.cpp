// The slot of every operation and the bytes of every identifier are what other
// components were built against; a drift here breaks every host.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace zel {
namespace {

// A pointer to a virtual member holds 1 + the byte offset of its slot in the
// table (the Itanium C++ ABI, which g++ uses on every target we build).
template <class Pmf>
size_t SlotOf(Pmf pmf) {
  // The two words g++ stores for such a pointer. The language offers no conversion that reads
  // them, hence the memcpy.
  struct {
    uintptr_t ptr;
    ptrdiff_t adjust;
  } raw;
  // Stops the build where a member pointer has another size, before its bytes could be misread.
  static_assert(sizeof pmf == sizeof raw);
  std::memcpy(&raw, &pmf, sizeof raw);
  // With 8-byte pointers, slot 2 is held as 1 + 2 * 8 = 17, and (17 - 1) / 8 gives 2 again. The
  // operation has to be virtual; for others ptr is a plain function address and the result means
  // nothing.
  return (raw.ptr - 1) / sizeof(void*);
}

struct SlotCase {
  const char* operation;
  size_t slot;
  size_t expected;
};

// Release in slot 2 leaves two slots ahead of it, so an interface built directly on Unknown has
// its first operation in slot 3, as HostCallback.CreateInstance does. A virtual added or removed
// shifts those declared after it, so a listed operation also guards the unlisted slots before it:
// an insertion between ParseHeader at 15 and ReadBlock at 17 moves ReadBlock to 18.
TEST(AbiLayout, EveryOperationSitsInItsSlot) {
  const SlotCase cases[] = {
      {"Unknown.Release", SlotOf(&Unknown::Release), 2},
      {"HostCallback.CreateInstance", SlotOf(&HostCallback::CreateInstance), 3},
      {"HostAllocator.Free", SlotOf(&HostAllocator::Free), 4},
      {"ClassRegistry.CreateEntry", SlotOf(&ClassRegistry::CreateEntry), 7},
      {"Dictionary.Get", SlotOf(&Dictionary::Get), 5},
      {"Dictionary.Put", SlotOf(&Dictionary::Put), 6},
      {"DictionaryService.NewDictionary", SlotOf(&DictionaryService::NewDictionary), 3},
      {"FileService.OpenReadStream", SlotOf(&FileService::OpenReadStream), 9},
      {"FileService.OpenWriteStream", SlotOf(&FileService::OpenWriteStream), 10},
      {"FormatService.LookupFormat", SlotOf(&FormatService::LookupFormat), 3},
      {"HostStream.Open", SlotOf(&HostStream::Open), 3},
      {"HostStream.Close", SlotOf(&HostStream::Close), 4},
      {"HostStream.Read", SlotOf(&HostStream::Read), 5},
      {"HostStream.ReadRaw", SlotOf(&HostStream::ReadRaw), 6},
      {"HostStream.Write", SlotOf(&HostStream::Write), 7},
      {"HostStream.Tell", SlotOf(&HostStream::Tell), 8},
      {"HostStream.Seek", SlotOf(&HostStream::Seek), 9},
      {"HostStream.GetSize", SlotOf(&HostStream::GetSize), 10},
      {"HostStream.Flush", SlotOf(&HostStream::Flush), 11},
      {"HostStream.Control", SlotOf(&HostStream::Control), 12},
      {"HostModuleInfo.GetHostModule", SlotOf(&HostModuleInfo::GetHostModule), 42},
      {"HandleService.AllocHandle", SlotOf(&HandleService::AllocHandle), 3},
      {"HandleService.FreeHandle", SlotOf(&HandleService::FreeHandle), 5},
      {"HandleStreamService.OpenHandleStream", SlotOf(&HandleStreamService::OpenHandleStream), 4},
      {"SoundStreamFilter.End", SlotOf(&SoundStreamFilter::End), 5},
      {"ClassRegistration.Register", SlotOf(&ClassRegistration::Register), 3},
      {"SoundReceptor.SetOutputStream", SlotOf(&SoundReceptor::SetOutputStream), 3},
      {"SoundReceptor.NegotiateFormat", SlotOf(&SoundReceptor::NegotiateFormat), 5},
      {"SoundReceptor.PutBuffer", SlotOf(&SoundReceptor::PutBuffer), 8},
      {"SoundStreamReceptor.SetStream", SlotOf(&SoundStreamReceptor::SetStream), 7},
      {"SoundReader.Push", SlotOf(&SoundReader::Push), 14},
      {"SoundReader.ParseHeader", SlotOf(&SoundReader::ParseHeader), 15},
      {"SoundReader.ReadBlock", SlotOf(&SoundReader::ReadBlock), 17},
      {"SoundStream.Read", SlotOf(&SoundStream::Read), 5},
      {"SoundStream.SetHostStream", SlotOf(&SoundStream::SetHostStream), 13},
      {"SoundStream.GetBufferSize", SlotOf(&SoundStream::GetBufferSize), 17},
      {"SoundWriter.GetEstimate", SlotOf(&SoundWriter::GetEstimate), 10},
      {"SoundWriter.WriteToStream", SlotOf(&SoundWriter::WriteToStream), 12},
      {"ModuleShutdown.Shutdown", SlotOf(&ModuleShutdown::Shutdown), 3},
  };
  // An expectation rather than an assertion, so one run names all the listed operations that
  // moved.
  for (const auto& c : cases) EXPECT_EQ(c.slot, c.expected) << c.operation;
}

TEST(AbiLayout, IdentifiersAreStoredInWindowsGuidLayout) {
  // The Windows layout stores the first three fields, of four, two and two bytes, low byte first,
  // and the last eight bytes in the order they are written.
  const uint8_t expected[16] = {0x04, 0xC8, 0x28, 0x0D, 0xD0, 0x1A, 0xD0, 0x11,
                                0xA4, 0x29, 0x00, 0x05, 0x02, 0xE8, 0x58, 0x10};
  Guid written{};
  // Copies the identifier's storage as it lies in memory, so the check does not lean on the type's
  // own operators.
  std::memcpy(&written, &IID_SoundReceptor, sizeof written);
  EXPECT_EQ(0, std::memcmp(written.bytes, expected, 16));
}

TEST(AbiLayout, IdentifiersDifferingInOneByteAreDifferent) {
  for (unsigned i = 0; i < 16; ++i) {
    Guid other = IID_SoundReceptor;
    // Flips one bit in each position in turn, which exposes a comparison that leaves out a byte.
    // At index 0, for example, 0x04 becomes 0x05.
    other.bytes[i] ^= 1;
    EXPECT_NE(other, IID_SoundReceptor) << "byte " << i;
    EXPECT_FALSE(other.IsNull());
  }
  EXPECT_TRUE(NullId.IsNull());
}

}  // namespace
}  // namespace zel
