#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zel {

// The two conversions between the file's samples and the host's, each its
// own inverse, in place over the caller's buffer. The loops run in fixed
// blocks that the compiler turns into vector code already at -O2, then
// finish one by one; each sample is loaded and stored through memcpy, so the
// buffer needs no alignment.

inline uint16_t Swapped(uint16_t v) { return static_cast<uint16_t>(v << 8 | v >> 8); }

inline void SwapSample(uint8_t* at) {
  uint16_t v;
  std::memcpy(&v, at, 2);
  v = Swapped(v);
  std::memcpy(at, &v, 2);
}

// 16-bit samples: the two bytes of each exchanged.
void SwapSampleBytes(uint8_t* bytes, size_t samples);

inline void SwapSampleBytesPortable(uint8_t* bytes, size_t samples) {
  constexpr size_t kBlock = 16;
  size_t i = 0;
  for (; i + kBlock <= samples; i += kBlock)
    for (size_t j = 0; j < kBlock; ++j) SwapSample(bytes + 2 * (i + j));
  for (; i < samples; ++i) SwapSample(bytes + 2 * i);
}

// 8-bit samples: unsigned around 128 in the file, signed in the host.
// Adding 128 modulo 256 flips the top bit.
inline void CopySignFlipped(uint8_t* to, const uint8_t* from, size_t count) {
  constexpr size_t kBlock = 32;
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (size_t j = 0; j < kBlock; ++j) to[i + j] = from[i + j] ^ 0x80;
  for (; i < count; ++i) to[i] = from[i] ^ 0x80;
}

inline void FlipSampleSign(uint8_t* bytes, size_t count) { CopySignFlipped(bytes, bytes, count); }

}  // namespace zel
