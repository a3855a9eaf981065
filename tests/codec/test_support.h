#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/codec/wav_file.h"

namespace zel::codec::test {

// A folder of its own for one test, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
// Success when the bytes are equal; else where they first differ, which a
// dump of thousands of bytes would hide.
::testing::AssertionResult SameBytes(std::span<const uint8_t> actual,
                                     std::span<const uint8_t> expected);
void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
std::vector<uint8_t> RandomBytes(uint32_t seed, size_t count);

// Little-endian 16-bit samples from raw bytes.
std::vector<int16_t> SamplesOf(std::span<const uint8_t> bytes);

// A rising tone with a second partial and some noise: it moves through
// quiet and loud stretches, fast and slow slopes, and the clipping limits.
std::vector<int16_t> Chirp(size_t count, uint16_t channels, double peak);

// The first 512 bytes of a file, zero where the file is shorter.
std::vector<uint8_t> HeadOf(std::span<const uint8_t> file);
std::vector<uint8_t> HeadOf(const WaveFormat& format);

}  // namespace zel::codec::test
