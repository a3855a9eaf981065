#include "platform/codec/g711.h"

#include <cstdint>

namespace zel::codec {
namespace {

constexpr int kMuLawBias = 0x84;

// A sample scaled down to the code's resolution, rounded to nearest (half
// up, as other tools round) and kept within that resolution's range.
int Scaled(int16_t sample, int dropBits) {
  const int top = (1 << (15 - dropBits)) - 1;
  const int value = (sample + (1 << (dropBits - 1))) >> dropBits;
  return value > top ? top : value;
}
constexpr int kMuLawClip = 8159;

// The segment of a magnitude: the number of bits above the lowest segment's
// width, capped at 8 (too large to code).
int Segment(int magnitude, int lowestSegmentTop) {
  int segment = 0;
  for (int top = lowestSegmentTop; segment < 8 && magnitude > top; top = top * 2 + 1) ++segment;
  return segment;
}

}  // namespace

int16_t DecodeMuLaw(uint8_t code) {
  const int inverted = static_cast<uint8_t>(~code);
  const int magnitude = (((inverted & 0x0F) << 3) + kMuLawBias) << ((inverted & 0x70) >> 4);
  return static_cast<int16_t>((inverted & 0x80) ? kMuLawBias - magnitude : magnitude - kMuLawBias);
}

int16_t DecodeALaw(uint8_t code) {
  const int toggled = code ^ 0x55;
  const int segment = (toggled & 0x70) >> 4;
  int magnitude = (toggled & 0x0F) << 4;
  magnitude += segment == 0 ? 8 : 0x108;
  if (segment > 1) magnitude <<= segment - 1;
  return static_cast<int16_t>((toggled & 0x80) ? magnitude : -magnitude);
}

namespace {

// A sample at 32-bit scale rounded once to the code's resolution (half up,
// as other tools round), kept within that resolution's range.
int ScaledFrom32(int64_t wide, int bits) {
  const int64_t half = int64_t{1} << (31 - bits);
  if (wide > INT32_MAX - half) return (1 << (bits - 1)) - 1;
  return static_cast<int>((wide + half) >> (32 - bits));
}

// The code of a sample of 14 significant bits.
uint8_t MuLawCode(int value) {
  int mask = 0xFF;
  if (value < 0) {
    value = -value;
    mask = 0x7F;
  }
  if (value > kMuLawClip) value = kMuLawClip;
  value += kMuLawBias >> 2;
  const int segment = Segment(value, 0x3F);
  if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
  return static_cast<uint8_t>(((segment << 4) | ((value >> (segment + 1)) & 0x0F)) ^ mask);
}

// The code of a sample of 13 significant bits; negative values are one's
// complement.
uint8_t ALawCode(int value) {
  int mask = 0xD5;
  if (value < 0) {
    value = -value - 1;
    mask = 0x55;
  }
  const int segment = Segment(value, 0x1F);
  if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
  const int mantissa = (value >> (segment < 2 ? 1 : segment)) & 0x0F;
  return static_cast<uint8_t>(((segment << 4) | mantissa) ^ mask);
}

}  // namespace

uint8_t EncodeMuLaw(int16_t sample) { return MuLawCode(Scaled(sample, 2)); }

uint8_t EncodeALaw(int16_t sample) { return ALawCode(Scaled(sample, 3)); }

uint8_t EncodeMuLawFrom32(int64_t wide) { return MuLawCode(ScaledFrom32(wide, 14)); }

uint8_t EncodeALawFrom32(int64_t wide) { return ALawCode(ScaledFrom32(wide, 13)); }

}  // namespace zel::codec
