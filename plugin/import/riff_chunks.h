#pragma once

#include <cstdint>

#include <zel/little_endian.h>

namespace zel {

// Chunk IDs and the RIFF form type, as 32-bit little-endian values.
constexpr uint32_t kChunkRiff = 0x46464952;  // "RIFF"
constexpr uint32_t kChunkFmt = 0x20746D66;   // "fmt "
constexpr uint32_t kChunkData = 0x61746164;  // "data"
constexpr uint32_t kFormWave = 0x45564157;   // "WAVE"

// The leading 18 bytes of a "fmt " chunk, read as they are stored; a shorter
// chunk leaves the rest 0.
struct WaveFormatHeader {
  Le16 FormatTag;
  Le16 Channels;
  Le32 SamplesPerSec;
  Le32 AvgBytesPerSec;
  Le16 BlockAlign;
  Le16 BitsPerSample;
  Le16 ExtraSize;
};

constexpr uint32_t kWaveFormatHeaderSize = 18;
static_assert(sizeof(WaveFormatHeader) == kWaveFormatHeaderSize);

}  // namespace zel
