/*
 * Supplies the tests with temporary folders, whole-file reads and writes, and input that can be
 * made again. The generators seed their random source on each call, so equal arguments give equal
 * data within a build, and a test can rebuild its input instead of keeping it.
 */
#include "tests/codec/test_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

#include <zel/codec_records.h>

namespace zel::codec::test {

TempDir::TempDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("zelcodec-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code does not throw when a file cannot be removed; an exception
  // leaving a destructor would end the program.
  std::filesystem::remove_all(path_, ignored);
}

::testing::AssertionResult SameBytes(std::span<const uint8_t> actual,
                                     std::span<const uint8_t> expected) {
  // With both end iterators given, spans of different length are unequal and nothing is read past
  // the shorter one.
  if (std::equal(actual.begin(), actual.end(), expected.begin(), expected.end()))
    return ::testing::AssertionSuccess();
  // If one span is the start of the other, this stops at the shorter length: {1, 2} against {1, 2,
  // 3} reports byte 2.
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected; the first difference is at byte " << at;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> RandomBytes(uint32_t seed, size_t count) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

std::vector<int16_t> SamplesOf(std::span<const uint8_t> bytes) {
  // An odd last byte is dropped.
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return samples;
}

// Heard at 8000 Hz the tone rises from 50 to 3550 Hz, while the envelope swells from silence to
// peak three times. Each channel's main tone is shifted by one radian from the last, so channels
// differ. The two partials can add up to 1.1 times peak.
std::vector<int16_t> Chirp(size_t count, uint16_t channels, double peak) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 300.0);
  std::vector<int16_t> samples(count * channels);
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const double progress = static_cast<double>(i) / static_cast<double>(count);
    phase += 2 * std::numbers::pi * (50 + 3500 * progress) / 8000;
    const double envelope = peak * (0.5 - 0.5 * std::cos(6 * std::numbers::pi * progress));
    for (uint16_t c = 0; c < channels; ++c) {
      const double value = envelope * (0.8 * std::sin(phase + c) + 0.3 * std::sin(3 * phase)) + noise(random);
      // Clamped before the cast, because converting a double outside the range of int16_t is
      // undefined.
      samples[i * channels + c] = static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
    }
  }
  return samples;
}

std::vector<uint8_t> HeadOf(std::span<const uint8_t> file) {
  std::vector<uint8_t> head(kHeadBufferSize, 0);
  std::copy_n(file.begin(), std::min(file.size(), head.size()), head.begin());
  return head;
}

std::vector<uint8_t> HeadOf(const WaveFormat& format) {
  const std::vector<uint8_t> data(64, 0x55);
  return HeadOf(SerializeWave(format, data));
}

}  // namespace zel::codec::test
