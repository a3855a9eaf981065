#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace zel {
namespace {

using Bytes = std::vector<uint8_t>;

class PlainReadTest : public testing::SoundStreamTest {
 protected:
  // A file whose data chunk holds data behind a 46-byte header, opened and
  // read from data position start.
  void Open(const Bytes& data, uint32_t bits, uint32_t flags = 0, uint32_t start = 0) {
    Layout layout;
    layout.bits = bits;
    layout.flags = flags;
    layout.dataSize = static_cast<uint32_t>(data.size());
    Describe(layout);
    Bytes bytes(46, 0x80);
    for (uint8_t b : data) bytes.push_back(b);
    Attach(bytes);
    ASSERT_EQ(stream->Open(0, 2), Ok);
    ASSERT_EQ(stream->Seek(start), Ok);
  }

};

Bytes Counting(size_t n, uint8_t first = 0) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

TEST_F(PlainReadTest, ConvertsSamplesToTheHostsForm) {
  struct Case {
    const char* name;
    Bytes data;
    uint32_t bits;
    uint32_t count;
    Result result;
    Bytes delivered;
  } cases[] = {
      {"16-bit swapped", {0x34, 0x12, 0x78, 0x56}, 16, 4, ErrEndOfData, {0x12, 0x34, 0x56, 0x78}},
      {"8-bit signed", {0x80, 0x00, 0xFF}, 8, 3, ErrEndOfData, {0x00, 0x80, 0x7F}},
      {"16-bit odd count reads whole samples", {1, 2, 3, 4, 5, 6}, 16, 5, Ok, {2, 1, 4, 3}},
      {"16-bit single byte reads nothing", {1, 2, 3, 4}, 16, 1, ErrEndOfData, {}},
      {"24-bit passes as 16-bit pairs", {1, 2, 3, 4, 5, 6}, 24, 6, ErrEndOfData, {2, 1, 4, 3, 6, 5}},
      {"zero count", {1, 2}, 16, 0, Ok, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.data, c.bits);
    const auto outcome = ReadOnce(c.count);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.bytes, c.delivered);
    stream->SetHostStream(nullptr);
  }
}

TEST_F(PlainReadTest, StopsAtTheEndOfTheData) {
  struct Case {
    const char* name;
    uint32_t start;
    uint32_t count;
    Result result;
    uint32_t delivered;
  } cases[] = {
      {"inside", 0, 1000, Ok, 1000},
      {"up to the end", 4000, 1000, ErrEndOfData, 1000},
      {"across the end", 5000 - 300, 1000, ErrEndOfData, 300},
      {"at the end", 5000, 1000, ErrEndOfData, 0},
      {"past the end", 5001, 1000, ErrEndOfData, 0},
      {"at -1, the last position there is", 0xFFFFFFFF, 1000, ErrEndOfData, 0},
  };
  const Bytes data = Counting(5000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(data, 8, 0, c.start);
    const auto outcome = ReadOnce(c.count);
    EXPECT_EQ(outcome.result, c.result);
    ASSERT_EQ(outcome.delivered, c.delivered);
    for (uint32_t i = 0; i < c.delivered; ++i)
      ASSERT_EQ(outcome.bytes[i], static_cast<uint8_t>(data[c.start + i] ^ 0x80)) << i;
    stream->SetHostStream(nullptr);
  }
}

TEST_F(PlainReadTest, ACountThatWouldWrapPastTheEndIsCutToTheData) {
  const Bytes data = Counting(5000);
  Open(data, 8, 0, 4000);
  Bytes buffer(1000);
  uint32_t delivered = 0;
  // 4000 + 0xFFFFFFFF wraps to 3999, inside the data: the cut must not wrap.
  EXPECT_EQ(stream->Read(buffer.data(), 0xFFFFFFFF, &delivered), ErrEndOfData);
  EXPECT_EQ(delivered, 1000u);
  EXPECT_EQ(buffer[999], static_cast<uint8_t>(data[4999] ^ 0x80));
}

TEST_F(PlainReadTest, WholeFileIsDeliveredAsStored) {
  for (uint32_t bits : {8u, 16u}) {
    SCOPED_TRACE(bits);
    Open({0x34, 0x12, 0x80}, bits, DeliverWholeFile);
    const auto outcome = ReadOnce(100);
    Bytes expected(49, 0x80);
    expected[46] = 0x34;
    expected[47] = 0x12;
    EXPECT_EQ(outcome.result, ErrEndOfData);
    EXPECT_EQ(outcome.bytes, expected);
    stream->SetHostStream(nullptr);
  }
}

TEST_F(PlainReadTest, ShortHostReadsAreDeliveredAsTheyCome) {
  Open(Counting(100), 16);
  host.faults.ShortenNth("HostStream.Read", host.faults.Calls("HostStream.Read") + 1, 6);
  auto outcome = ReadOnce(40);
  EXPECT_EQ(outcome.result, Ok);
  EXPECT_EQ(outcome.bytes, (Bytes{1, 0, 3, 2, 5, 4}));
  outcome = ReadOnce(40);
  EXPECT_EQ(outcome.result, Ok);
  EXPECT_EQ(outcome.delivered, 40u);
  EXPECT_EQ(outcome.bytes[0], 7);
  EXPECT_EQ(outcome.bytes[1], 6);
}

TEST_F(PlainReadTest, AShortReadInsideASampleIsCompletedWithItsOtherByte) {
  Open(Counting(100), 16);
  host.faults.ShortenNth("HostStream.Read", host.faults.Calls("HostStream.Read") + 1, 5);
  auto outcome = ReadOnce(40);
  EXPECT_EQ(outcome.result, Ok);
  EXPECT_EQ(outcome.bytes, (Bytes{1, 0, 3, 2, 5, 4}));
  // The next read starts on a sample boundary.
  outcome = ReadOnce(4);
  EXPECT_EQ(outcome.bytes, (Bytes{7, 6, 9, 8}));
}

TEST_F(PlainReadTest, AHostReadThatFailsAfterDeliveringIsTheResult) {
  constexpr Result kFault = 0x80041234;
  Open(Counting(100), 8);
  host.faults.FailNth("HostStream.Read", host.faults.Calls("HostStream.Read") + 1, kFault,
                      host::FaultPlan::When::After);
  auto outcome = ReadOnce(40);
  EXPECT_EQ(outcome.result, kFault);
  EXPECT_EQ(outcome.delivered, 0u);
}

TEST_F(PlainReadTest, EndOfDataFromTheHostStillDeliversConvertedSamples) {
  for (uint32_t bits : {8u, 16u}) {
    SCOPED_TRACE(bits);
    Open({0x34, 0x12, 0x80, 0x00}, bits);
    host.faults.FailNth("HostStream.Read", host.faults.Calls("HostStream.Read") + 1,
                        ErrEndOfData, host::FaultPlan::When::After);
    const auto outcome = ReadOnce(4);
    EXPECT_EQ(outcome.result, ErrEndOfData);
    EXPECT_EQ(outcome.bytes, bits == 8 ? (Bytes{0xB4, 0x92, 0x00, 0x80})
                                       : (Bytes{0x12, 0x34, 0x00, 0x80}));
    stream->SetHostStream(nullptr);
  }
}

TEST_F(PlainReadTest, FailuresOfItsOwnCallsAreReturnedWithNothingDelivered) {
  constexpr Result kFault = 0x80041234;
  for (const char* operation : {"HostStream.Tell", "HostStream.Read", "HostStream.GetSize"}) {
    SCOPED_TRACE(operation);
    Open(Counting(100), 16, DeliverWholeFile);
    FailNext(operation, kFault);
    const auto outcome = ReadOnce(10);
    EXPECT_EQ(outcome.result, kFault);
    EXPECT_EQ(outcome.delivered, 0u);
    stream->SetHostStream(nullptr);
  }
}

}  // namespace
}  // namespace zel
