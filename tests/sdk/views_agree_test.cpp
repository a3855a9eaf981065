// The C view and the C++ view of the contract are written apart; a host built
// from one and the module built from the other meet only if every slot and
// every record field is where the other expects it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <zel/zel.h>

namespace {

// Each record field at the same offset with the same size in both views.
#define ZEL_SAME_FIELD(Record, Field)                                       \
  static_assert(offsetof(Zel##Record, Field) == offsetof(zel::Record, Field) && \
                    sizeof(Zel##Record::Field) == sizeof(zel::Record::Field),   \
                #Record "." #Field)

// The macro pairs fields by name, so a rename in one view stops the build just as a move does, and
// the message names the pair, here Guid.bytes. The list is kept by hand: a field added to a record
// is compared only once it has a line here.
ZEL_SAME_FIELD(Guid, bytes);

ZEL_SAME_FIELD(ClassInfoRecord, ClassId);
ZEL_SAME_FIELD(ClassInfoRecord, ClassVersion);
ZEL_SAME_FIELD(ClassInfoRecord, InterfaceId);
ZEL_SAME_FIELD(ClassInfoRecord, InterfaceVersion);

ZEL_SAME_FIELD(FileFormatSpec, FormatCode);
ZEL_SAME_FIELD(FileFormatSpec, Unused);
ZEL_SAME_FIELD(FileFormatSpec, Zero);
ZEL_SAME_FIELD(FileFormatSpec, One);
ZEL_SAME_FIELD(FileFormatSpec, AllOnes);
ZEL_SAME_FIELD(FileFormatSpec, MaxPositive);

// Offsets matter here as much as sizes: if one view listed two neighbours of equal size in the
// other order, the record's total size would still match, and a host would read one value under
// the other's name.
ZEL_SAME_FIELD(SoundDescription, DataPosition);
ZEL_SAME_FIELD(SoundDescription, DataSize);
ZEL_SAME_FIELD(SoundDescription, StartPosition);
ZEL_SAME_FIELD(SoundDescription, Reserved);
ZEL_SAME_FIELD(SoundDescription, EndPosition);
ZEL_SAME_FIELD(SoundDescription, EndFrame);
ZEL_SAME_FIELD(SoundDescription, FrameCount);
ZEL_SAME_FIELD(SoundDescription, SampleRate);
ZEL_SAME_FIELD(SoundDescription, AvgBytesPerSec);
ZEL_SAME_FIELD(SoundDescription, DecoderClassId);
ZEL_SAME_FIELD(SoundDescription, BitsPerSample);
ZEL_SAME_FIELD(SoundDescription, BytesPerSample);
ZEL_SAME_FIELD(SoundDescription, Channels);
ZEL_SAME_FIELD(SoundDescription, BytesPerFrame);
ZEL_SAME_FIELD(SoundDescription, DataFormatId);
ZEL_SAME_FIELD(SoundDescription, CodecFormatBytes);

// These lines show only that the two views agree with each other at this build's pointer width.
// FolderPath here, Head in IdentifyRequest and the fields of InstanceHeader are also held to fixed
// numbers by kPointers further down.
ZEL_SAME_FIELD(LibraryInitRecord, Size);
ZEL_SAME_FIELD(LibraryInitRecord, Version);
ZEL_SAME_FIELD(LibraryInitRecord, Flags);
ZEL_SAME_FIELD(LibraryInitRecord, FolderPath);
ZEL_SAME_FIELD(LibraryInitRecord, CodecCount);
ZEL_SAME_FIELD(IdentifyRequest, Size);
ZEL_SAME_FIELD(IdentifyRequest, LibraryHandle);
ZEL_SAME_FIELD(IdentifyRequest, Version);
ZEL_SAME_FIELD(IdentifyRequest, Head);
ZEL_SAME_FIELD(IdentifyResult, CodecId);
ZEL_SAME_FIELD(CodecInfo, CodecId);
ZEL_SAME_FIELD(CodecInfo, Usable);
ZEL_SAME_FIELD(CodecInfo, BlockDivisor);
ZEL_SAME_FIELD(CodecInfo, BlockFactorA);
ZEL_SAME_FIELD(CodecInfo, BlockFactorB);
ZEL_SAME_FIELD(CodecInfo, BlockFactorC);

ZEL_SAME_FIELD(InstanceHeader, Operations);
ZEL_SAME_FIELD(InstanceHeader, HostWord1);
ZEL_SAME_FIELD(InstanceHeader, Callback);
ZEL_SAME_FIELD(InstanceHeader, Allocator);
ZEL_SAME_FIELD(InstanceHeader, HostWord4);
ZEL_SAME_FIELD(InstanceHeader, HostWord5);

// Complements the field checks: a field appended to one view alone leaves every listed offset
// equal but changes the size. Alignment is compared too, because it decides where a record lands
// inside another structure or an array.
#define ZEL_SAME_RECORD(Record)                                    \
  static_assert(sizeof(Zel##Record) == sizeof(zel::Record) &&      \
                    alignof(Zel##Record) == alignof(zel::Record),  \
                #Record)

ZEL_SAME_RECORD(Guid);
ZEL_SAME_RECORD(ClassInfoRecord);
ZEL_SAME_RECORD(FileFormatSpec);
ZEL_SAME_RECORD(SoundDescription);
ZEL_SAME_RECORD(LibraryInitRecord);
ZEL_SAME_RECORD(IdentifyRequest);
ZEL_SAME_RECORD(IdentifyResult);
ZEL_SAME_RECORD(CodecInfo);
ZEL_SAME_RECORD(InstanceHeader);

// Where a record holds a pointer. A 32-bit build (win32) has the contract's
// offsets; a 64-bit one, Linux or 64-bit Windows alike, gives the pointer 8
// bytes at the same start, and every field after it stays where it was: the
// win64 module meets a 64-bit Windows host at the offsets the 64-bit Linux
// build uses. Both views are checked against the table of their width.
struct PointerLayout {
  // FolderPath is 4 or 8 bytes from offset 16, so it ends at 20 or 24; both ends lie before
  // CodecCount at 32, which is why that offset is the same in both tables.
  size_t folderPath, folderPathSize, codecCount;  // LibraryInitRecord
  size_t head, headSize;                          // IdentifyRequest
  // The exception to offsets that stay put: InstanceHeader is six pointer-sized fields in a row,
  // so everything after the first moves with the width. Callback is field 2, at 2 * 4 = 8 or 2 * 8
  // = 16; Allocator is field 3, at 12 or 24; the whole is 24 or 48 bytes.
  size_t callback, allocator, instanceHeader;     // InstanceHeader
};
// The initializers are positional and all of one type, so reordering the members of PointerLayout
// without reordering both tables would still compile and put numbers under the wrong names.
constexpr PointerLayout kPointerLayout32{16, 4, 32, 20, 4, 8, 12, 24};
constexpr PointerLayout kPointerLayout64{16, 8, 32, 20, 8, 16, 24, 48};
constexpr PointerLayout kPointers = sizeof(void*) == 8 ? kPointerLayout64 : kPointerLayout32;
// The choice above takes the 32-bit table for every width other than 8; this stops a build of some
// other width from being measured against it.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8, "a 32-bit or a 64-bit build");

// The checks sit in the body as static_asserts, so they run when the template is instantiated,
// once for each view. The parameters are told apart by position alone, so both calls must pass
// their records in this order.
template <class Init, class Identify, class Header, class ClassInfo, class Sound, class Format, class Identified,
          class Codec>
constexpr bool PointersWhereTheTableSays() {
  // The total is 98 bytes at both widths. A size is a multiple of its type's alignment, and 98
  // divides by 2 but not by 4, so the record can hold only with packing that keeps its alignment
  // at 2 or less.
  static_assert(offsetof(Init, FolderPath) == kPointers.folderPath &&
                    sizeof(Init::FolderPath) == kPointers.folderPathSize &&
                    offsetof(Init, CodecCount) == kPointers.codecCount && sizeof(Init) == 98,
                "LibraryInitRecord");
  // Head starts at 20, which is not a multiple of 8. With natural alignment a 64-bit build would
  // push the pointer to 24 and lengthen the record, so the 124 bytes depend on the packing as
  // well.
  static_assert(offsetof(Identify, Head) == kPointers.head && sizeof(Identify::Head) == kPointers.headSize &&
                    offsetof(Identify, LibraryHandle) == 2 && offsetof(Identify, Version) == 16 &&
                    sizeof(Identify) == 124,
                "IdentifyRequest");
  static_assert(offsetof(Header, Callback) == kPointers.callback &&
                    offsetof(Header, Allocator) == kPointers.allocator &&
                    sizeof(Header) == kPointers.instanceHeader,
                "InstanceHeader");
  static_assert(sizeof(ClassInfo) == 40 && sizeof(Sound) == 356 && sizeof(Format) == 20 && sizeof(Identified) == 172 &&
                    sizeof(Codec) == 440,
                "records without pointers: one size on every platform");
  // Reached only when every assertion above holds; the value exists so that the call can stand
  // inside a static_assert, which forces the instantiation.
  return true;
}
// Comparing the views with each other would miss a change made to both at once, such as a field
// widened in each header. The fixed numbers catch that, so each view is measured separately.
static_assert(PointersWhereTheTableSays<ZelLibraryInitRecord, ZelIdentifyRequest, ZelInstanceHeader,
                                        ZelClassInfoRecord, ZelSoundDescription, ZelFileFormatSpec,
                                        ZelIdentifyResult, ZelCodecInfo>(),
              "the C view");
static_assert(PointersWhereTheTableSays<zel::LibraryInitRecord, zel::IdentifyRequest, zel::InstanceHeader,
                                        zel::ClassInfoRecord, zel::SoundDescription, zel::FileFormatSpec,
                                        zel::IdentifyResult, zel::CodecInfo>(),
              "the C++ view");

// One calling convention on every 64-bit build: ZEL_CALL changes a function
// type only on 32-bit Windows, where it is __stdcall. And no record or
// signature of the contract holds a long, which is 32 bits on 64-bit Windows
// (LLP64) and 64 on 64-bit Linux.
using PlainOperation = ZelResult (*)(void*);
using ContractOperation = ZelResult(ZEL_CALL*)(void*);
#if defined(_WIN32) && !defined(_WIN64)
// Under __stdcall the called function removes its arguments from the stack, under the default
// convention the caller does. If ZEL_CALL lost its effect here, the two types would become the
// same and this would fail, before a host and the module could disagree about the stack.
static_assert(!std::is_same<PlainOperation, ContractOperation>::value, "__stdcall on 32-bit Windows");
#else
static_assert(std::is_same<PlainOperation, ContractOperation>::value, "one calling convention");
#endif
#if defined(_WIN64)
static_assert(sizeof(long) == 4 && sizeof(void*) == 8, "64-bit Windows is LLP64");
#endif

// A pointer to a virtual member holds 1 + the byte offset of its slot in the
// table (the Itanium C++ ABI, which g++ and clang use on every target we
// build). The slot order of a class is not visible to a constant expression,
// so this half of the comparison runs.
template <class Pmf>
size_t SlotOf(Pmf pmf) {
  // The two words of a member pointer: ptr carries the slot for a virtual member, adjust the shift
  // applied to the object's address. Only ptr is used. For a non-virtual member ptr is a code
  // address, so the result means something only for virtual ones.
  struct {
    uintptr_t ptr;
    ptrdiff_t adjust;
  } raw;
  // Guards the copy below: an ABI whose member pointers have another size fails to build here
  // rather than giving wrong slots.
  static_assert(sizeof pmf == sizeof raw);
  std::memcpy(&raw, &pmf, sizeof raw);
  // Slot 42 in a 64-bit build lies at byte 336 and is stored as 337, so (337 - 1) / 8 = 42; in a
  // 32-bit build it is stored as 169, and (169 - 1) / 4 = 42.
  return (raw.ptr - 1) / sizeof(void*);
}

// One comparison with its label for the failure message. The first test stores slot numbers in the
// two counts, the second stores table lengths.
struct SlotCase {
  const char* operation;
  size_t cppSlot;
  size_t cSlot;
};

// ZEL_SLOT_CASE(HostStream, Read) becomes the label "HostStream.Read", the slot of
// zel::HostStream::Read and the offset of Read in ZelHostStreamVtbl divided by the pointer size.
// The division yields a slot number because each table entry is one pointer wide. A name present
// in only one view does not compile.
#define ZEL_SLOT_CASE(Interface, Operation)                            \
  SlotCase {                                                           \
    #Interface "." #Operation, SlotOf(&zel::Interface::Operation),     \
        offsetof(Zel##Interface##Vtbl, Operation) / sizeof(void*)      \
  }

// Two operations with the same signature could trade places in one view and everything would still
// compile, with calls landing in the wrong function; comparing numbers exposes it.
TEST(ViewsAgree, EveryOperationHasOneSlotInBothViews) {
  // Reserved slots need no rows, since a reserved run of the wrong length shifts the named
  // operations after it: with 38 entries instead of 39 after the first three, the next operation
  // would land in slot 41 instead of 42. A new operation needs its own row to be compared.
  const SlotCase cases[] = {
      ZEL_SLOT_CASE(Unknown, QueryInterface),
      ZEL_SLOT_CASE(Unknown, AddRef),
      ZEL_SLOT_CASE(Unknown, Release),
      ZEL_SLOT_CASE(HostCallback, QueryInterface),
      ZEL_SLOT_CASE(HostCallback, CreateInstance),
      ZEL_SLOT_CASE(HostAllocator, Alloc),
      ZEL_SLOT_CASE(HostAllocator, Free),
      ZEL_SLOT_CASE(ClassRegistry, CreateEntry),
      ZEL_SLOT_CASE(Dictionary, Get),
      ZEL_SLOT_CASE(Dictionary, Put),
      ZEL_SLOT_CASE(DictionaryService, NewDictionary),
      ZEL_SLOT_CASE(FileService, OpenReadStream),
      ZEL_SLOT_CASE(FileService, OpenWriteStream),
      ZEL_SLOT_CASE(FormatService, LookupFormat),
      ZEL_SLOT_CASE(HostStream, Open),
      ZEL_SLOT_CASE(HostStream, Close),
      ZEL_SLOT_CASE(HostStream, Read),
      ZEL_SLOT_CASE(HostStream, ReadRaw),
      ZEL_SLOT_CASE(HostStream, Write),
      ZEL_SLOT_CASE(HostStream, Tell),
      ZEL_SLOT_CASE(HostStream, Seek),
      ZEL_SLOT_CASE(HostStream, GetSize),
      ZEL_SLOT_CASE(HostStream, Flush),
      ZEL_SLOT_CASE(HostStream, Control),
      ZEL_SLOT_CASE(HostModuleInfo, GetHostModule),
      ZEL_SLOT_CASE(HandleService, AllocHandle),
      ZEL_SLOT_CASE(HandleService, FreeHandle),
      ZEL_SLOT_CASE(HandleStreamService, OpenHandleStream),
      ZEL_SLOT_CASE(SoundStreamFilter, Begin),
      ZEL_SLOT_CASE(SoundStreamFilter, Process),
      ZEL_SLOT_CASE(SoundStreamFilter, End),
      ZEL_SLOT_CASE(ClassRegistration, Register),
      ZEL_SLOT_CASE(FormatIdentity, Release),
      ZEL_SLOT_CASE(OutputReceptor, SetOutputStream),
      ZEL_SLOT_CASE(OutputReceptor, ReservedOperation),
      ZEL_SLOT_CASE(DescribedReceptor, NegotiateFormat),
      ZEL_SLOT_CASE(DescribedReceptor, SetDescription),
      ZEL_SLOT_CASE(SoundReceptor, SetOutputStream),
      ZEL_SLOT_CASE(SoundReceptor, ReservedOperation),
      ZEL_SLOT_CASE(SoundReceptor, NegotiateFormat),
      ZEL_SLOT_CASE(SoundReceptor, SetDescription),
      ZEL_SLOT_CASE(SoundReceptor, GetBuffer),
      ZEL_SLOT_CASE(SoundReceptor, PutBuffer),
      ZEL_SLOT_CASE(SoundStreamReceptor, NegotiateFormat),
      ZEL_SLOT_CASE(SoundStreamReceptor, SetDescription),
      ZEL_SLOT_CASE(SoundStreamReceptor, SetStream),
      ZEL_SLOT_CASE(SoundReader, CountReceptorKinds),
      ZEL_SLOT_CASE(SoundReader, GetReceptorKind),
      ZEL_SLOT_CASE(SoundReader, SetSource),
      ZEL_SLOT_CASE(SoundReader, SetProperties),
      ZEL_SLOT_CASE(SoundReader, GetProperties),
      ZEL_SLOT_CASE(SoundReader, GetDefaultProperties),
      ZEL_SLOT_CASE(SoundReader, UnsupportedLookup),
      ZEL_SLOT_CASE(SoundReader, IgnoredPair),
      ZEL_SLOT_CASE(SoundReader, UnsupportedGet),
      ZEL_SLOT_CASE(SoundReader, UnsupportedGetFlagged),
      ZEL_SLOT_CASE(SoundReader, UnsupportedSet),
      ZEL_SLOT_CASE(SoundReader, Push),
      ZEL_SLOT_CASE(SoundReader, ParseHeader),
      ZEL_SLOT_CASE(SoundReader, OpenSource),
      ZEL_SLOT_CASE(SoundReader, ReadBlock),
      ZEL_SLOT_CASE(SoundStream, Open),
      ZEL_SLOT_CASE(SoundStream, Close),
      ZEL_SLOT_CASE(SoundStream, Read),
      ZEL_SLOT_CASE(SoundStream, ReadRaw),
      ZEL_SLOT_CASE(SoundStream, Write),
      ZEL_SLOT_CASE(SoundStream, Tell),
      ZEL_SLOT_CASE(SoundStream, Seek),
      ZEL_SLOT_CASE(SoundStream, GetSize),
      ZEL_SLOT_CASE(SoundStream, Flush),
      ZEL_SLOT_CASE(SoundStream, Control),
      ZEL_SLOT_CASE(SoundStream, SetHostStream),
      ZEL_SLOT_CASE(SoundStream, PrepareDecoder),
      ZEL_SLOT_CASE(SoundStream, GetAnchor),
      ZEL_SLOT_CASE(SoundStream, GoToAnchor),
      ZEL_SLOT_CASE(SoundStream, GetBufferSize),
      ZEL_SLOT_CASE(SoundWriter, CountReceptorKinds),
      ZEL_SLOT_CASE(SoundWriter, GetReceptorKind),
      ZEL_SLOT_CASE(SoundWriter, SetSource),
      ZEL_SLOT_CASE(SoundWriter, SetProperties),
      ZEL_SLOT_CASE(SoundWriter, GetProperties),
      ZEL_SLOT_CASE(SoundWriter, GetDefaultProperties),
      ZEL_SLOT_CASE(SoundWriter, UnsupportedLookup),
      ZEL_SLOT_CASE(SoundWriter, GetEstimate),
      ZEL_SLOT_CASE(SoundWriter, WriteToTarget),
      ZEL_SLOT_CASE(SoundWriter, WriteToStream),
      ZEL_SLOT_CASE(ModuleShutdown, Shutdown),
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one inserted slot shows up
  // as the whole list of operations it moved.
  for (const auto& c : cases) EXPECT_EQ(c.cppSlot, c.cSlot) << c.operation;
}

// The tables end where the C++ classes do: no C++ operation past the last C slot.
TEST(ViewsAgree, TablesHaveTheSameLength) {
  // Slots count from 0, so the slot of the last operation plus one is the length: slot 42 means 43
  // entries. Each row must name the operation that ends its class; when one is appended to both
  // views, the row has to move on to it, or the C table comes out one entry longer.
  const SlotCase cases[] = {
      {"HostModuleInfo", SlotOf(&zel::HostModuleInfo::GetHostModule) + 1,
       sizeof(ZelHostModuleInfoVtbl) / sizeof(void*)},
      {"ClassRegistry", SlotOf(&zel::ClassRegistry::CreateEntry) + 1,
       sizeof(ZelClassRegistryVtbl) / sizeof(void*)},
      {"SoundReader", SlotOf(&zel::SoundReader::ReadBlock) + 1,
       sizeof(ZelSoundReaderVtbl) / sizeof(void*)},
      {"SoundStream", SlotOf(&zel::SoundStream::GetBufferSize) + 1,
       sizeof(ZelSoundStreamVtbl) / sizeof(void*)},
      {"SoundWriter", SlotOf(&zel::SoundWriter::WriteToStream) + 1,
       sizeof(ZelSoundWriterVtbl) / sizeof(void*)},
      {"SoundReceptor", SlotOf(&zel::SoundReceptor::PutBuffer) + 1,
       sizeof(ZelSoundReceptorVtbl) / sizeof(void*)},
      {"SoundStreamReceptor", SlotOf(&zel::SoundStreamReceptor::SetStream) + 1,
       sizeof(ZelSoundStreamReceptorVtbl) / sizeof(void*)},
      {"HandleService", SlotOf(&zel::HandleService::FreeHandle) + 1,
       sizeof(ZelHandleServiceVtbl) / sizeof(void*)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.cppSlot, c.cSlot) << c.operation;
}

}  // namespace
