#pragma once

#include <cstdint>

namespace zel {

// A 16-byte identifier in the Windows GUID layout: a 32-bit, then two 16-bit
// little-endian fields, then eight bytes in order. Identifiers are equal only
// when all 16 bytes are.
struct Guid {
  uint8_t bytes[16];

  static constexpr Guid Make(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t b0, uint8_t b1,
                             uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6,
                             uint8_t b7) {
    return Guid{{static_cast<uint8_t>(d1), static_cast<uint8_t>(d1 >> 8),
                 static_cast<uint8_t>(d1 >> 16), static_cast<uint8_t>(d1 >> 24),
                 static_cast<uint8_t>(d2), static_cast<uint8_t>(d2 >> 8),
                 static_cast<uint8_t>(d3), static_cast<uint8_t>(d3 >> 8), b0, b1, b2, b3, b4, b5,
                 b6, b7}};
  }

  constexpr bool IsNull() const {
    for (uint8_t b : bytes)
      if (b != 0) return false;
    return true;
  }
};

constexpr bool operator==(const Guid& a, const Guid& b) {
  for (unsigned i = 0; i < 16; ++i)
    if (a.bytes[i] != b.bytes[i]) return false;
  return true;
}
constexpr bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }

static_assert(sizeof(Guid) == 16 && alignof(Guid) == 1);

}  // namespace zel
