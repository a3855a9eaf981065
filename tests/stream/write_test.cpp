/*
 * Checks SoundStream::Write, which turns the caller's samples into file order on their way to the
 * host stream. Each test opens a memory target, writes a known pattern and compares the target's
 * bytes, the reported count and, for chunking, the journal of host writes. The expected bytes come
 * from a separate, plain conversion in Converted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream_fixture.h"

namespace zel {
namespace {

using Bytes = std::vector<uint8_t>;

class WriteTest : public testing::SoundStreamTest {
 protected:
  void Open(uint32_t bits, uint32_t flags = 0) {
    Layout layout;
    layout.bits = bits;
    layout.flags = flags;
    // The target starts empty with no header before the sound, so the data begins at its first
    // byte.
    layout.dataPosition = 0;
    Describe(layout);
    AttachTarget();
    ASSERT_EQ(stream->Open(2, 0), Ok);
  }
};

// Neighbouring bytes always differ (5, 36, 67, ...), so a missed or doubled swap shows in the
// comparison.
Bytes Pattern(size_t n) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 5);
  return bytes;
}

// 8-bit flips the top bit (0x05 becomes 0x85) and 16-bit swaps each pair, leaving an odd last byte
// alone. Other depths, and the 0 passed for whole-file delivery, come back unchanged.
Bytes Converted(const Bytes& in, uint32_t bits) {
  Bytes out = in;
  if (bits == 8)
    for (auto& b : out) b ^= 0x80;
  if (bits == 16)
    for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
  return out;
}

// Converted sound goes out in chunks of 1024 samples: 2500 bytes of 8-bit as 1024 + 1024 + 452,
// 5000 bytes of 16-bit as 2048 + 2048 + 904. Unconverted sound goes out in one write, and a count
// of 0 causes none.
TEST_F(WriteTest, ConvertsBackInChunksAndLeavesTheCallersBytes) {
  struct Case {
    uint32_t bits;
    uint32_t flags;
    uint32_t count;
    std::vector<std::string> writes;
  } cases[] = {
      {8, 0, 2500, {"HostStream.Write(1024)", "HostStream.Write(1024)", "HostStream.Write(452)"}},
      {16, 0, 5000, {"HostStream.Write(2048)", "HostStream.Write(2048)", "HostStream.Write(904)"}},
      {24, 0, 5000, {"HostStream.Write(5000)"}},
      {4, 0, 5000, {"HostStream.Write(5000)"}},
      {16, DeliverWholeFile, 5000, {"HostStream.Write(5000)"}},
      {8, DeliverWholeFile, 2500, {"HostStream.Write(2500)"}},
      {8, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, flags " + std::to_string(c.flags));
    Open(c.bits, c.flags);
    const Bytes samples = Pattern(c.count);
    Bytes caller = samples;
    host.journal.Clear();
    host.journal.Start();
    uint32_t written = 0xDEAD;
    EXPECT_EQ(stream->Write(caller.data(), c.count, &written), Ok);
    host.journal.Stop();
    EXPECT_EQ(written, c.count);
    EXPECT_EQ(host.journal.Matching({"HostStream.Write"}), c.writes);
    EXPECT_EQ(caller, samples);
    EXPECT_EQ(Target(), Converted(samples, c.flags == 0 ? c.bits : 0));
    stream->SetHostStream(nullptr);
  }
}

TEST_F(WriteTest, AFailingChunkIsTheResult) {
  constexpr Result kFault = 0x80041234;
  // 8-bit: nothing is reported written. 16-bit: every chunk tried counts.
  struct Case {
    uint32_t bits;
    uint32_t written;
  } cases[] = {{8, 0xDEAD}, {16, 2048}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Open(c.bits);
    // Call counts run on from one case to the next, so the second write of this round is the count
    // so far plus 2.
    host.faults.FailNth("HostStream.Write", host.faults.Calls("HostStream.Write") + 2, kFault,
                        host::FaultPlan::When::After);
    const Bytes samples = Pattern(5000);
    uint32_t written = 0xDEAD;
    EXPECT_EQ(stream->Write(samples.data(), 5000, &written), kFault);
    // For 16-bit, the good chunk and the failing one give 2048 + 2048 = 4096; the remaining 904
    // bytes are never tried. For 8-bit the caller's 0xDEAD stays.
    EXPECT_EQ(written, c.bits == 16 ? 4096u : c.written);
    stream->SetHostStream(nullptr);
  }
}

// Five bytes hold two whole samples, so 4 are written and reported, and the fifth never reaches
// the file.
TEST_F(WriteTest, AnOddCountOfSixteenBitSamplesWritesWholeSamples) {
  Open(16);
  const Bytes samples = {1, 2, 3, 4, 5};
  uint32_t written = 0;
  EXPECT_EQ(stream->Write(samples.data(), 5, &written), Ok);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(Target(), (Bytes{2, 1, 4, 3}));
}

}  // namespace
}  // namespace zel
