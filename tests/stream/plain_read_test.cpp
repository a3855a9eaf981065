/*
 * Checks what a sound stream delivers when no decoder is involved: the converted bytes, the result
 * and the position afterwards. The fixture describes a layout, builds a matching file in memory,
 * opens it and seeks; ReadOnce then makes one read, and the table tests detach the file before the
 * next case opens another. Host faults are armed after opening, counted from the calls already
 * made, so that they strike the read under test. Throughout, reaching the end of the data is
 * reported together with the last bytes, not by a later empty read.
 */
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
  // A file whose data chunk holds data behind a 46-byte header and before
  // kBytesAfterTheData other bytes, opened and read from data position start.
  void Open(const Bytes& data, uint32_t bits, uint32_t flags = 0, uint32_t start = 0) {
    // The claimed size equals the real one, so the data ends where the chunk says it does.
    OpenFile(data, static_cast<uint32_t>(data.size()), kBytesAfterTheData, bits, flags, start);
  }
  // The same with a data chunk that claims dataSize bytes and the file ending
  // after `after` bytes more than data.
  void OpenFile(const Bytes& data, uint32_t dataSize, uint32_t after, uint32_t bits,
                uint32_t flags, uint32_t start) {
    Layout layout;
    layout.bits = bits;
    layout.flags = flags;
    layout.dataSize = dataSize;
    Describe(layout);
    // The header is mere filler and holds no format, so what the stream knows of the sound comes
    // from the described layout.
    Bytes bytes(46, 0x80);
    for (uint8_t b : data) bytes.push_back(b);
    // These bytes differ from the filler, so a read that runs past the data into them shows up in
    // the comparison.
    bytes.insert(bytes.end(), after, 0xEE);
    Attach(bytes);
    ASSERT_EQ(stream->Open(0, 2), Ok);
    // With DeliverWholeFile the position counts from the start of the file, so 46 is then the
    // first data byte; otherwise that byte is position 0.
    ASSERT_EQ(stream->Seek(start), Ok);
  }
  uint32_t Position() {
    uint32_t position = 0;
    EXPECT_EQ(stream->Tell(&position), Ok);
    return position;
  }
};

// Values repeat after 256 bytes: index 4999 holds 135. Up to 256 bytes with first 0, each value
// equals its index, which makes the expected bytes easy to read off.
Bytes Counting(size_t n, uint8_t first = 0) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

// 16-bit samples have their two bytes swapped, and 8-bit samples have the top bit flipped, so 0xFF
// becomes 0x7F. An odd count of 5 is cut to 4, which leaves two bytes unread and so gives Ok.
// 24-bit data is swapped in pairs, not reversed in threes.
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

// A request too small for one unit of sound while one remains would, taken
// for the end, end a delivery with sound unread.
TEST_F(PlainReadTest, ARequestTooSmallForOneSampleIsRefusedWhileASampleRemains) {
  // The answer depends on what is left, not only on the count. From position 2 of 4 bytes a whole
  // sample remains, so asking for one byte is refused; from position 4 of 5 the lone byte can
  // never form a sample and counts as the end.
  struct Case {
    const char* name;
    Bytes data;
    uint32_t bits;
    uint32_t flags;
    uint32_t start;
    uint32_t count;
    Result result;
    Bytes delivered;
  } cases[] = {
      {"16-bit, a sample left", {1, 2, 3, 4}, 16, 0, 0, 1, ErrNotSupported, {}},
      {"16-bit, the last whole sample", {1, 2, 3, 4}, 16, 0, 2, 1, ErrNotSupported, {}},
      {"16-bit, the lone last byte", {1, 2, 3, 4, 5}, 16, 0, 4, 1, ErrEndOfData, {}},
      {"16-bit, at the end", {1, 2, 3, 4}, 16, 0, 4, 1, ErrEndOfData, {}},
      {"16-bit, nothing asked", {1, 2, 3, 4}, 16, 0, 0, 0, Ok, {}},
      {"8-bit, a byte is a sample", {0x81, 2}, 8, 0, 0, 1, Ok, {0x01}},
      {"whole file, a byte is a unit", {1, 2}, 16, DeliverWholeFile, 46, 1, Ok, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.data, c.bits, c.flags, c.start);
    const auto outcome = ReadOnce(c.count);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.bytes, c.delivered);
    // A refused read must not move the stream, or the sample it was refused for would be lost.
    EXPECT_EQ(Position(), c.start + outcome.delivered);
    stream->SetHostStream(nullptr);
  }
}

// Reading 1000 bytes from 4000 ends exactly at 5000 and already reports the end; from 4700 the
// count is cut to 300. The position 0xFFFFFFFF tests the sums: in 32 bits, adding the 46 header
// bytes gives 45, which would lie inside the file.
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
    // Stopping here on a mismatch keeps the loop below from indexing past the bytes received.
    ASSERT_EQ(outcome.delivered, c.delivered);
    for (uint32_t i = 0; i < c.delivered; ++i)
      ASSERT_EQ(outcome.bytes[i], static_cast<uint8_t>(data[c.start + i] ^ 0x80)) << i;
    stream->SetHostStream(nullptr);
  }
}

TEST_F(PlainReadTest, ACountThatWouldWrapPastTheEndIsCutToTheData) {
  const Bytes data = Counting(5000);
  Open(data, 8, 0, 4000);
  // Room for the bytes after the data too, where a read that is not cut goes.
  Bytes buffer(1000 + kBytesAfterTheData);
  uint32_t delivered = 0;
  // 4000 + 0xFFFFFFFF wraps to 3999, inside the data: the cut must not wrap.
  EXPECT_EQ(stream->Read(buffer.data(), 0xFFFFFFFF, &delivered), ErrEndOfData);
  EXPECT_EQ(delivered, 1000u);
  // The last data byte is 135, or 0x87, and arrives as 0x07 once its top bit is flipped.
  EXPECT_EQ(buffer[999], static_cast<uint8_t>(data[4999] ^ 0x80));
}

// Neither sample size changes a byte here, and the header and the bytes after the data are
// delivered too. 49 is the 46 header bytes plus three of data; the third data byte equals the
// filler and needs no assignment.
TEST_F(PlainReadTest, WholeFileIsDeliveredAsStored) {
  for (uint32_t bits : {8u, 16u}) {
    SCOPED_TRACE(bits);
    Open({0x34, 0x12, 0x80}, bits, DeliverWholeFile);
    const auto outcome = ReadOnce(200);
    Bytes expected(49, 0x80);
    expected[46] = 0x34;
    expected[47] = 0x12;
    expected.insert(expected.end(), kBytesAfterTheData, 0xEE);
    EXPECT_EQ(outcome.result, ErrEndOfData);
    EXPECT_EQ(outcome.bytes, expected);
    stream->SetHostStream(nullptr);
  }
}

TEST_F(PlainReadTest, ShortHostReadsAreDeliveredAsTheyCome) {
  Open(Counting(100), 16);
  // The host gives 6 of the 40 bytes asked for. The stream hands on those three samples with Ok,
  // and the next read goes on at byte 6, whose pair 6, 7 arrives as 7, 6.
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

// A host read that stops inside a sample: the other byte is asked for once;
// whatever that read answers, the stream is left on a sample boundary and
// only whole samples are delivered, so every later sample is a true pair.
TEST_F(PlainReadTest, AShortReadInsideASampleLeavesTheStreamOnASampleBoundary) {
  constexpr Result kFault = 0x80041234;
  // What becomes of the second host read, the one that asks for the missing half of a sample.
  enum class Completion { GivesItsByte, GivesNothing, AnswersTheEnd, Fails, CannotStepBack };
  struct Case {
    const char* name;
    Completion completion;
    Result result;
    Bytes delivered;
    Bytes next;
    bool onBoundary = true;
  } cases[] = {
      {"gives its byte", Completion::GivesItsByte, Ok, {1, 0, 3, 2, 5, 4}, {7, 6, 9, 8}},
      {"gives nothing", Completion::GivesNothing, Ok, {1, 0, 3, 2}, {5, 4, 7, 6}},
      {"answers the end", Completion::AnswersTheEnd, Ok, {1, 0, 3, 2}, {5, 4, 7, 6}},
      {"fails", Completion::Fails, kFault, {}, {5, 4, 7, 6}},
      // Left inside a sample, the stream would pair the wrong bytes from
      // here on: the read fails rather than answer success.
      {"gives nothing, and the step back fails", Completion::CannotStepBack, kFault, {},
       {6, 5, 8, 7}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(Counting(100), 16);
    // Taken after opening, so reads + 1 is the host read for the samples and reads + 2 the one for
    // the missing byte.
    const uint32_t reads = host.faults.Calls("HostStream.Read");
    // Five bytes are two samples and a half. If the sixth does not come, the stream must step back
    // from 5 to 4, so that the next read gives 5, 4 and not 6, 5.
    host.faults.ShortenNth("HostStream.Read", reads + 1, 5);
    switch (c.completion) {
      case Completion::GivesItsByte: break;
      case Completion::GivesNothing: host.faults.ShortenNth("HostStream.Read", reads + 2, 0); break;
      case Completion::AnswersTheEnd:
        host.faults.FailNth("HostStream.Read", reads + 2, ErrEndOfData);
        break;
      case Completion::Fails: host.faults.FailNth("HostStream.Read", reads + 2, kFault); break;
      case Completion::CannotStepBack:
        host.faults.EmptyNth("HostStream.Read", reads + 2);
        host.faults.FailNth("HostStream.Seek", host.faults.Calls("HostStream.Seek") + 1, kFault);
        break;
    }
    auto outcome = ReadOnce(40);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.bytes, c.delivered);
    EXPECT_EQ(Position() % 2 == 0, c.onBoundary);
    // With the faults gone, the next read shows purely where the first one left the stream.
    host.faults.Clear();
    outcome = ReadOnce(4);
    EXPECT_EQ(outcome.bytes, c.next);
    stream->SetHostStream(nullptr);
  }
}

TEST_F(PlainReadTest, AFileThatEndsInsideASampleDeliversOnlyWholeSamples) {
  // The data chunk claims 100 bytes; the file ends after 45.
  OpenFile(Counting(45), 100, 0, 16, 0, 0);
  auto outcome = ReadOnce(100);
  // The chunk claims more than was read, so this is not yet the end. Byte 44 has no partner and is
  // stepped back over; only the next read, finding that lone byte again, reports the end.
  EXPECT_EQ(outcome.result, Ok);
  EXPECT_EQ(outcome.delivered, 44u);
  // The last pair is bytes 42 and 43, so swapped it ends in 42.
  EXPECT_EQ(outcome.bytes[43], 42);
  EXPECT_EQ(Position(), 44u);
  outcome = ReadOnce(100);
  EXPECT_EQ(outcome.result, ErrEndOfData);
  EXPECT_EQ(outcome.delivered, 0u);
}

// The host fills the buffer and then fails. The error wins and the count stays at 0, so a caller
// does not take those bytes for sound.
TEST_F(PlainReadTest, AHostReadThatFailsAfterDeliveringIsTheResult) {
  constexpr Result kFault = 0x80041234;
  Open(Counting(100), 8);
  host.faults.FailNth("HostStream.Read", host.faults.Calls("HostStream.Read") + 1, kFault,
                      host::FaultPlan::When::After);
  auto outcome = ReadOnce(40);
  EXPECT_EQ(outcome.result, kFault);
  EXPECT_EQ(outcome.delivered, 0u);
}

// The end of data is the exception to that rule: bytes that come with it are still converted and
// counted. For 8-bit sound 0x34 becomes 0xB4, for 16-bit the pair 0x34, 0x12 becomes 0x12, 0x34.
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
    // Armed only after Open, since opening and seeking might otherwise use up the fault.
    // Delivering the whole file, the read reaches each of the three calls in turn, and nothing
    // counts as delivered whichever fails.
    FailNext(operation, kFault);
    const auto outcome = ReadOnce(10);
    EXPECT_EQ(outcome.result, kFault);
    EXPECT_EQ(outcome.delivered, 0u);
    stream->SetHostStream(nullptr);
  }
}

}  // namespace
}  // namespace zel
