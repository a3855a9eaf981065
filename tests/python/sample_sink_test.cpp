/*
 * Feeds big-endian 16-bit bytes to a SampleSink and checks the samples it writes into the caller's
 * arrays. Aim names the array to fill, Put hands over bytes and Filled tells how much was written;
 * samples that found no room come out through later calls of Aim. One test varies the piece size,
 * array size, skip and limit, the other checks the scaling of each wider sample form.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sample_sink.h"

namespace zel::python {
namespace {

// Casting to unsigned first keeps the shift clear of the sign: -256 is 0xFF00 and gives FF 00.
std::vector<uint8_t> BigEndian(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    bytes.push_back(static_cast<uint8_t>(s));
  }
  return bytes;
}

// Holds both extremes, and values such as 1 and 256 that turn into each other if their bytes are
// swapped.
const std::vector<int16_t> kSound = {0, 1, -1, 32767, -32768, 256, -256, 12345, -12345, 7, 8, 9, 10};

// The sound put in pieces of every size (odd ones split samples), cut by
// skip and limit, taken in arrays of every size: always the samples asked for.
TEST(SampleSink, EveryPieceAndArraySizeGivesTheSamplesAskedFor) {
  const std::vector<uint8_t> bytes = BigEndian(kSound);
  struct Case { uint64_t skip, limit; };
  // In turn: everything, a middle part, the first sample, the last, none, and a limit that runs
  // past the 13 samples.
  for (const Case c : {Case{0, 13}, Case{3, 5}, Case{0, 1}, Case{12, 1}, Case{5, 0}, Case{2, 100}}) {
    for (size_t piece = 1; piece <= bytes.size(); ++piece) {
      for (size_t room = 1; room <= 6; ++room) {
        SampleSink sink(SampleForm::Int16, c.skip, c.limit);
        std::vector<int16_t> got, array(room);
        size_t at = 0;
        Result last = 0;
        while (at < bytes.size() && last == 0) {
          sink.Aim(array.data(), room);
          // A piece may hold more than the array has room for. With a piece of 26 bytes and room
          // for 1, a single Put delivers everything and the other 12 samples wait for Aim.
          while (!sink.Full() && at < bytes.size() && last == 0) {
            const size_t n = std::min(piece, bytes.size() - at);
            last = sink.Put(bytes.data() + at, n);
            at += n;
          }
          got.insert(got.end(), array.begin(), array.begin() + sink.Filled());
        }
        // What waits once the delivery has ended.
        while (sink.Aim(array.data(), room) > 0)
          got.insert(got.end(), array.begin(), array.begin() + sink.Filled());
        // Cut to the length of the sound so the iterators stay valid: skip 2 with limit 100
        // expects samples 2 to 12, eleven in all.
        const size_t first = std::min<size_t>(c.skip, kSound.size());
        const size_t end = std::min<size_t>(first + c.limit, kSound.size());
        EXPECT_EQ(got, std::vector<int16_t>(kSound.begin() + first, kSound.begin() + end))
            << "skip " << c.skip << " limit " << c.limit << " piece " << piece << " room " << room;
        // The sink ends the delivery once it has all it wants, and only then.
        EXPECT_EQ(last == kEnough, c.skip + c.limit <= kSound.size()) << "piece " << piece;
      }
    }
  }
}

TEST(SampleSink, FormsScaleAsPythonReadersDo) {
  const std::vector<uint8_t> bytes = BigEndian({-32768, 16384, 1});
  double f64[3];
  float f32[3];
  int32_t i32[3];
  SampleSink a(SampleForm::Float64, 0, 3), b(SampleForm::Float32, 0, 3), c(SampleForm::Int32, 0, 3);
  a.Aim(f64, 3), b.Aim(f32, 3), c.Aim(i32, 3);
  // The limit of 3 is reached by exactly these three samples, so the one Put already answers
  // kEnough.
  for (SampleSink* s : {&a, &b, &c}) EXPECT_EQ(s->Put(bytes.data(), bytes.size()), kEnough);
  // Exact comparison works because dividing by 32768, a power of two, loses nothing.
  EXPECT_EQ(std::vector<double>(f64, f64 + 3), (std::vector<double>{-1.0, 0.5, 1.0 / 32768}));
  EXPECT_EQ(std::vector<float>(f32, f32 + 3), (std::vector<float>{-1.0f, 0.5f, 1.0f / 32768}));
  // Scaling by 65536 takes -32768 to -2147483648, the lowest int32_t, so the full range just fits.
  EXPECT_EQ(std::vector<int32_t>(i32, i32 + 3), (std::vector<int32_t>{-32768 * 65536, 16384 * 65536, 65536}));
}

}  // namespace
}  // namespace zel::python
