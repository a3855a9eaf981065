#pragma once

#include <cstdint>

namespace zel {

// Chunk IDs and the RIFF form type, as 32-bit little-endian values.
constexpr uint32_t kChunkRiff = 0x46464952;  // "RIFF"
constexpr uint32_t kChunkFmt = 0x20746D66;   // "fmt "
constexpr uint32_t kChunkData = 0x61746164;  // "data"
constexpr uint32_t kFormWave = 0x45564157;   // "WAVE"

// The leading 18 bytes of a "fmt " chunk; a shorter chunk leaves the rest 0.
struct WaveFormatHeader {
  uint16_t FormatTag;
  uint16_t Channels;
  uint32_t SamplesPerSec;
  uint32_t AvgBytesPerSec;
  uint16_t BlockAlign;
  uint16_t BitsPerSample;
  uint16_t ExtraSize;
};

constexpr uint32_t kWaveFormatHeaderSize = 18;

WaveFormatHeader DecodeWaveFormatHeader(const uint8_t (&bytes)[kWaveFormatHeaderSize]);

}  // namespace zel
