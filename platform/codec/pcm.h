#pragma once

#include <cstdint>

namespace zel::codec {

// 8-bit WAV samples are unsigned around 128; they widen to the top byte of a
// 16-bit sample and narrow to the nearest 8-bit step, halves up, clipped at
// the top, as other tools narrow without dither.
constexpr int16_t DecodePcm8(uint8_t code) { return static_cast<int16_t>((code - 128) * 256); }
constexpr uint8_t EncodePcm8(int16_t sample) {
  return sample >= 0x7F80 ? 0xFF : static_cast<uint8_t>(((sample + 128) >> 8) + 128);
}

constexpr int16_t LoadLittleEndian16(const uint8_t* bytes) {
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}
constexpr void StoreLittleEndian16(int16_t sample, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(sample);
  bytes[1] = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
}
constexpr void StoreBigEndian16(int16_t sample, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
  bytes[1] = static_cast<uint8_t>(sample);
}

// Four bytes at once (two 16-bit samples); a compiler makes each one store.
constexpr void StoreLittleEndian32(uint32_t value, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
constexpr void StoreBigEndian32(uint32_t value, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace zel::codec
