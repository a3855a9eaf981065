#ifndef ZEL_GUID_H
#define ZEL_GUID_H

#include <stdint.h>
#include <string.h>

#include "call_convention.h"

ZEL_EXTERN_C_BEGIN

/* A 16-byte identifier in the Windows GUID layout: a 32-bit, then two 16-bit
 * little-endian fields, then eight bytes in order. Identifiers are equal only
 * when all 16 bytes are; the null ID (all zero) means none. */
typedef struct ZelGuid {
  uint8_t bytes[16];
} ZelGuid;

ZEL_STATIC_ASSERT(sizeof(ZelGuid) == 16, ZelGuid_size);

/* The initialiser of an identifier written {D1-D2-D3-B0B1-B2B3B4B5B6B7}. */
#define ZEL_GUID(d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7)                          \
  {{(uint8_t)((d1) & 0xFF), (uint8_t)(((d1) >> 8) & 0xFF), (uint8_t)(((d1) >> 16) & 0xFF), \
    (uint8_t)(((d1) >> 24) & 0xFF), (uint8_t)((d2) & 0xFF), (uint8_t)(((d2) >> 8) & 0xFF), \
    (uint8_t)((d3) & 0xFF), (uint8_t)(((d3) >> 8) & 0xFF), (b0), (b1), (b2), (b3), (b4),   \
    (b5), (b6), (b7)}}

/* 1 when a and b are the same identifier. */
static inline int ZelGuidEqual(const ZelGuid* a, const ZelGuid* b) {
  return memcmp(a->bytes, b->bytes, sizeof a->bytes) == 0;
}

ZEL_EXTERN_C_END

#ifdef __cplusplus
namespace zel {

// 1 when the first n bytes of a and b are the same; one expression, so C++11
// can evaluate it at compile time.
constexpr bool SameBytes(const uint8_t* a, const uint8_t* b, unsigned n) {
  return n == 0 || (a[0] == b[0] && SameBytes(a + 1, b + 1, n - 1));
}
constexpr bool ZeroBytes(const uint8_t* a, unsigned n) {
  return n == 0 || (a[0] == 0 && ZeroBytes(a + 1, n - 1));
}

// The C++ view: the same 16 bytes, with constant construction and comparison.
// Guid{} is the null ID; Guid(ZelGuid) takes an identifier of the C view.
struct Guid : ZelGuid {
  Guid() = default;
  constexpr Guid(const ZelGuid& id) : ZelGuid(id) {}

  static constexpr Guid Make(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t b0, uint8_t b1,
                             uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6,
                             uint8_t b7) {
    return Guid(ZelGuid{{static_cast<uint8_t>(d1), static_cast<uint8_t>(d1 >> 8),
                         static_cast<uint8_t>(d1 >> 16), static_cast<uint8_t>(d1 >> 24),
                         static_cast<uint8_t>(d2), static_cast<uint8_t>(d2 >> 8),
                         static_cast<uint8_t>(d3), static_cast<uint8_t>(d3 >> 8), b0, b1, b2,
                         b3, b4, b5, b6, b7}});
  }

  constexpr bool IsNull() const { return ZeroBytes(bytes, 16); }
};

constexpr bool operator==(const Guid& a, const Guid& b) { return SameBytes(a.bytes, b.bytes, 16); }
constexpr bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }

static_assert(sizeof(Guid) == 16 && alignof(Guid) == 1, "sizeof(Guid) == 16 && alignof(Guid) == 1");

}  // namespace zel
#endif

#endif
