/*
 * Exercises the library's session calls from the caller's side: InitLibrary opens a session,
 * GetCodecInfo describes a codec by its index, and ExitLibrary closes the session. The handle from
 * the first call is what the other two need, and a closed or unknown handle must be refused. What
 * GetCodecInfo reports is compared with Catalogue(), and the catalogue's expansion figures with
 * what the decoders really produce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/decoder.h"
#include "tests/codec/library_session.h"
#include "tests/codec/test_support.h"

namespace zel::codec {
namespace {

using test::InitRecord;
using test::LibrarySession;
using test::StatusOf;

TEST(InitLibrary, GivesAHandleAndTheCodecCount) {
  LibrarySession session;
  ASSERT_EQ(session.Status(), 0);
  EXPECT_NE(session.Handle(), 0u);
  EXPECT_EQ(session.CodecCount(), Catalogue().size());
}

// The first two cases have a wrong size with the right version, the last two the right size with a
// wrong version, so neither check can hide behind the other. A refused record must keep the codec
// count of 0 it came with.
TEST(InitLibrary, RefusesABadRecord) {
  struct Case {
    uint32_t size;
    uint32_t version;
  };
  for (const Case c : {Case{97, kLibraryInitVersion}, Case{99, kLibraryInitVersion}, Case{0, 0},
                       Case{kLibraryInitRecordSize, 0x00010005}, Case{kLibraryInitRecordSize, 0}}) {
    LibraryInitRecord record = InitRecord("");
    record.Size = c.size;
    record.Version = c.version;
    uint32_t handle = 0;
    EXPECT_NE(StatusOf(InitLibrary(&handle, &record)), 0) << c.size << " " << c.version;
    EXPECT_EQ(record.CodecCount, 0);
  }
  // The record is a good one here, so the null pointer is the only reason to refuse.
  LibraryInitRecord record = InitRecord("");
  uint32_t handle = 0;
  EXPECT_NE(StatusOf(InitLibrary(nullptr, &record)), 0);
  EXPECT_NE(StatusOf(InitLibrary(&handle, nullptr)), 0);
}

// The folder text sits in a buffer of 256 bytes; the library reads no further
// even when the text has no end, and takes no text at all.
TEST(InitLibrary, ReadsTheFolderOnlyWithinItsBuffer) {
  const std::vector<char> unterminated(256, 'a');
  // The cast gives both list elements the type const char*; a bare nullptr has a type of its own
  // and the list type could not be deduced.
  for (const char* folder : {unterminated.data(), static_cast<const char*>(nullptr)}) {
    LibraryInitRecord record = InitRecord(folder);
    uint32_t handle = 0;
    ASSERT_EQ(StatusOf(InitLibrary(&handle, &record)), 0);
    EXPECT_EQ(StatusOf(ExitLibrary(&handle)), 0);
  }
}

TEST(ExitLibrary, InvalidatesTheHandle) {
  LibraryInitRecord record = InitRecord("");
  uint32_t handle = 0;
  ASSERT_EQ(StatusOf(InitLibrary(&handle, &record)), 0);
  // Copied before the close, so the later calls use the handle as it was given out, whatever
  // ExitLibrary leaves in its argument.
  const uint32_t closed = handle;
  EXPECT_EQ(StatusOf(ExitLibrary(&handle)), 0);
  CodecInfo info;
  EXPECT_NE(StatusOf(GetCodecInfo(closed, 0, &info)), 0);
  uint32_t again = closed;
  EXPECT_NE(StatusOf(ExitLibrary(&again)), 0);
  EXPECT_NE(StatusOf(ExitLibrary(nullptr)), 0);
}

TEST(ExitLibrary, LeavesOtherSessionsOpen) {
  LibrarySession kept;
  LibraryInitRecord record = InitRecord("");
  uint32_t handle = 0;
  ASSERT_EQ(StatusOf(InitLibrary(&handle, &record)), 0);
  EXPECT_NE(handle, kept.Handle());
  ASSERT_EQ(StatusOf(ExitLibrary(&handle)), 0);
  CodecInfo info;
  EXPECT_EQ(StatusOf(GetCodecInfo(kept.Handle(), 0, &info)), 0);
}

TEST(GetCodecInfo, DescribesEveryCatalogueEntry) {
  LibrarySession session;
  ASSERT_EQ(session.Status(), 0);
  for (uint16_t index = 0; index < session.CodecCount(); ++index) {
    const CatalogueEntry& entry = Catalogue()[index];
    CodecInfo info;
    // Filled with a non-zero pattern so that a field GetCodecInfo leaves unwritten shows up; the
    // check that Unused4 starts with 0 relies on this.
    std::memset(&info, 0xEE, sizeof info);
    ASSERT_EQ(StatusOf(GetCodecInfo(session.Handle(), index, &info)), 0);
    EXPECT_EQ(info.CodecId, entry.codecId);
    EXPECT_NE(info.Usable, 0);
    // Fatal, since the next statement divides by it.
    ASSERT_NE(info.BlockDivisor, 0u);
    const uint32_t blockSize = info.BlockFactorC * info.BlockFactorA * info.BlockFactorB / info.BlockDivisor + 1;
    EXPECT_GE(blockSize - 1, entry.expansion) << index;
    EXPECT_EQ(info.Unused4[0], 0);
  }
}

// The expansion the catalogue states is the one its decoders have: a block of
// n bytes yields k * n output bytes, so no block overruns a read.
TEST(GetCodecInfo, ExpansionIsWhatTheDecoderProduces) {
  // 64 bytes hold whole frames for 8-bit and 16-bit codings, mono or stereo, so no remainder is
  // dropped. The speech codec makes two samples of each byte: 128 samples, 256 output bytes, an
  // expansion of 4.
  const std::vector<uint8_t> block = test::RandomBytes(6, 64);
  for (const CatalogueEntry& entry : Catalogue()) {
    Decoder decoder(entry.kind);
    std::vector<int16_t> samples(decoder.MaxSamples(block.size()));
    EXPECT_EQ(2 * decoder.Decode(block.data(), block.size(), samples.data()), entry.expansion * block.size())
        << entry.name;
  }
}

TEST(GetCodecInfo, RefusesABadHandleOrIndex) {
  LibrarySession session;
  CodecInfo info;
  // Indices start at 0, so the count itself is the first index past the end.
  EXPECT_NE(StatusOf(GetCodecInfo(session.Handle(), session.CodecCount(), &info)), 0);
  EXPECT_NE(StatusOf(GetCodecInfo(session.Handle(), 0xFFFF, &info)), 0);
  EXPECT_NE(StatusOf(GetCodecInfo(session.Handle() + 1, 0, &info)), 0);
  EXPECT_NE(StatusOf(GetCodecInfo(0, 0, &info)), 0);
  EXPECT_NE(StatusOf(GetCodecInfo(session.Handle(), 0, nullptr)), 0);
}

}  // namespace
}  // namespace zel::codec
