/*
 * Checks how parsing a file picks its codec from a scripted codec library and works out the block
 * size. A test sets the library's count, entries and identify status, parses a canonical file,
 * then looks at the result, the record and the calls the library noted. The parser has the file
 * identified first, then asks for entries from index 0 up and stops at the first one with the
 * identified codec. The library object keeps its settings and calls between parses, so loops over
 * cases reset what they depend on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "import_fixture.h"

namespace zel {
namespace {

using testing::CodecEntry;
using testing::CodecLibrary;

class CodecSearchTest : public testing::ImportTest {
 protected:
  Result ParseCanonical(size_t dataBytes = 16) {
    return Parse(testing::CanonicalFile(testing::RiffBuilder::Format{},
                                        std::vector<uint8_t>(dataBytes, 0x11)));
  }
  // Keeps just the entry lookups, so calls made while binding, identifying or shutting down do not
  // disturb the counts. rfind with position 0 matches at the start of the string only.
  std::vector<std::string> InfoCalls() const {
    std::vector<std::string> calls;
    for (const auto& call : CodecLibrary().calls)
      if (call.rfind("GetCodecInfo", 0) == 0) calls.push_back(call);
    return calls;
  }
};

TEST_F(CodecSearchTest, FirstEntryWithTheIdentifiedCodecWinsAndGivesTheBlockSize) {
  auto& lib = CodecLibrary();
  lib.codecCount = 4;
  lib.identifiedCodec = 0x77;
  // Terms 3, 5, 7 over 10 give (3 * 5 * 7) / 10 + 1.
  lib.entries = {CodecEntry{0x10}, CodecEntry{0x77, 1, 10, 5, 7, 3},
                 CodecEntry{0x77, 1, 1, 1, 1, 1}, CodecEntry{0x77, 0}};
  ASSERT_EQ(ParseCanonical(), Ok);
  EXPECT_EQ(Record()->CodecId, 0x77u);
  EXPECT_EQ(Record()->CodecBlockSize, 11u);
  EXPECT_EQ(InfoCalls(), (std::vector<std::string>{"GetCodecInfo(24301,0)", "GetCodecInfo(24301,1)"}));
}

TEST_F(CodecSearchTest, BlockSizeIsTheWrapped32BitProductOverTheDivisor) {
  // The result is the product of the three terms modulo 2^32, divided by the divisor, plus 1. For
  // 256 * 256 * 256 = 16777216 over 7 that is 2396745 + 1. Note that CodecEntry takes the divisor
  // first and at378 last, unlike these rows.
  struct Case {
    uint16_t at378, at374, at376;
    uint32_t divisor;
    uint32_t blockSize;
  } cases[] = {
      {3, 5, 7, 10, 11},
      {256, 256, 256, 7, 2396746},
      // 65535 * 65535 * 2 wraps to 4294705154 in 32 bits; in 64 bits the
      // quotient would be 2863224150.
      {2, 65535, 65535, 3, 1431568385},
      {65535, 65535, 65535, 0xFFFFFFFF, 1},
      {1, 1, 1, 2, 1},
  };
  for (const auto& c : cases) {
    CodecLibrary().entries = {CodecEntry{0x77, 1, c.divisor, c.at374, c.at376, c.at378}};
    ASSERT_EQ(ParseCanonical(), Ok) << c.blockSize;
    EXPECT_EQ(Record()->CodecBlockSize, c.blockSize);
  }
}

TEST_F(CodecSearchTest, AnyNonZeroMarkAcceptsTheCodec) {
  // INT16_MIN and 0x0100 have a zero low byte and -1 is negative, so testing one byte, or testing
  // for more than 0, would wrongly refuse them.
  struct Case {
    int16_t usable;
    Result result;
  } cases[] = {{1, Ok}, {-1, Ok}, {INT16_MIN, Ok}, {0x0100, Ok}, {0, ErrBadFormat}};
  for (const auto& c : cases) {
    CodecLibrary().entries = {CodecEntry{0x77, c.usable}};
    EXPECT_EQ(ParseCanonical(), c.result) << c.usable;
  }
}

// The count is the record's 16 bits at 32-33, and the search counts with 16
// bits too: with 65535 codecs it asks for indices 0 to 65534 once each.
TEST_F(CodecSearchTest, CodecCountIsSixteenBits) {
  auto& lib = CodecLibrary();
  // The matching entry sits at matchAt, the last one in the list. In the first row that is index 1
  // with a count of 1, just out of reach; if the scribbled bytes counted, the search would find it
  // and succeed.
  struct Case {
    const char* name;
    uint16_t count;
    uint8_t scribble;
    size_t matchAt;
    Result result;
    std::string lastCall;
  } cases[] = {
      {"bytes 34-35 are not part of the count", 1, 0x01, 1, ErrBadFormat, "GetCodecInfo(24301,0)"},
      {"the largest count, matched at its last index", 0xFFFF, 0, 0xFFFE, Ok,
       "GetCodecInfo(24301,65534)"},
      {"the largest count, no match", 0xFFFF, 0, 0xFFFF, ErrBadFormat,
       "GetCodecInfo(24301,65534)"},
  };
  for (const auto& c : cases) {
    // Shutting down makes the next parse bind the library again and so see the new count.
    if (LibraryBound()) {
      EXPECT_EQ(Shutdown(), Ok);
    }
    lib.calls.clear();
    lib.codecCount = c.count;
    lib.initScribble = c.scribble;
    lib.entries.assign(size_t{c.matchAt} + 1, CodecEntry{0x10});
    lib.entries.back().codecId = 0x77;
    EXPECT_EQ(ParseCanonical(), c.result) << c.name;
    const auto calls = InfoCalls();
    EXPECT_EQ(calls.size(), size_t{c.count}) << c.name;
    EXPECT_EQ(calls.empty() ? "" : calls.back(), c.lastCall) << c.name;
  }
}

TEST_F(CodecSearchTest, RefusesWhatTheLibraryDoesNotOffer) {
  // An unusable first match ends the search, even with a usable entry behind it. In the last row
  // the product 65455 * 65421 * 33461 wraps to 0xFFFFFFFF; over 1, plus 1, that becomes 0, which
  // is refused as a block size.
  struct Case {
    const char* name;
    uint16_t count;
    std::vector<CodecEntry> entries;
    uint16_t identifyStatus;
    Result result;
    size_t infoCalls;
  } cases[] = {
      {"no codecs", 0, {CodecEntry{0x77}}, 0, ErrBadFormat, 0},
      {"file not recognised", 1, {CodecEntry{0x77}}, 9, ErrBadFormat, 0},
      {"codec not listed", 2, {CodecEntry{0x10}, CodecEntry{0x11}}, 0, ErrBadFormat, 2},
      {"codec listed as unusable", 1, {CodecEntry{0x77, 0}}, 0, ErrBadFormat, 1},
      {"first match unusable, a later one usable", 2, {CodecEntry{0x77, 0}, CodecEntry{0x77}}, 0,
       ErrBadFormat, 1},
      {"listing fails", 3, {CodecEntry{0x10}, CodecEntry{0x77, 1, 1, 1, 1, 4, 3}}, 0,
       ErrCodecLibrary, 2},
      {"zero divisor", 1, {CodecEntry{0x77, 1, 0}}, 0, ErrBadFormat, 1},
      {"block size wrapping to 0", 1, {CodecEntry{0x77, 1, 1, 65455, 65421, 33461}}, 0,
       ErrBadFormat, 1},
  };
  for (const auto& c : cases) {
    auto& lib = CodecLibrary();
    lib.calls.clear();
    lib.codecCount = c.count;
    lib.entries = c.entries;
    lib.identifyStatus = c.identifyStatus;
    if (LibraryBound()) {
      EXPECT_EQ(Shutdown(), Ok);
    }
    EXPECT_EQ(ParseCanonical(), c.result) << c.name;
    EXPECT_EQ(InfoCalls().size(), c.infoCalls) << c.name;
  }
}

TEST_F(CodecSearchTest, LibraryGetsTheHeadWithTheRequestFilledAndTheRestZero) {
  const auto file = testing::CanonicalFile(testing::RiffBuilder::Format{},
                                           std::vector<uint8_t>(20, 0xEE));
  ASSERT_LT(file.size(), kHeadBufferSize);
  ASSERT_EQ(Parse(file), Ok);
  const auto& lib = CodecLibrary();
  EXPECT_EQ(uint16_t{lib.request.Size}, 124u);
  EXPECT_EQ(uint32_t{lib.request.LibraryHandle}, lib.handle);
  EXPECT_EQ(uint32_t{lib.request.Version}, 0x00010201u);
  std::vector<uint8_t> expected = file;
  expected.resize(kHeadBufferSize, 0);
  EXPECT_EQ(std::vector<uint8_t>(lib.head.begin(), lib.head.end()), expected);
  // Every byte the request does not name is clear.
  IdentifyRequest cleared = lib.request;
  // The named fields are zeroed in a copy, the head pointer among them, so that comparing the
  // whole struct with a zero one covers the bytes that have no check of their own.
  cleared.Size = 0;
  cleared.LibraryHandle = 0;
  cleared.Version = 0;
  cleared.Head.Set(nullptr);
  const IdentifyRequest zero{};
  EXPECT_EQ(0, std::memcmp(&cleared, &zero, sizeof zero));
}

TEST_F(CodecSearchTest, HeadOfALongFileIsItsFirst512Bytes) {
  std::vector<uint8_t> data(2000);
  // Varied data makes a head taken from the wrong offset show up, which a constant fill could
  // hide.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  const auto file = testing::CanonicalFile(testing::RiffBuilder::Format{}, data);
  ASSERT_EQ(Parse(file), Ok);
  const auto& head = CodecLibrary().head;
  EXPECT_EQ(std::vector<uint8_t>(head.begin(), head.end()),
            std::vector<uint8_t>(file.begin(), file.begin() + kHeadBufferSize));
}

}  // namespace
}  // namespace zel
