#ifndef ZEL_LITTLE_ENDIAN_H
#define ZEL_LITTLE_ENDIAN_H

// The C++ view of record fields; the C view declares plain fixed-width fields
// in packed records instead.
#ifdef __cplusplus
#include <cstdint>
#include <cstring>

#include "call_convention.h"

// Fields of records that the host and the codec library read byte by byte.
// They have alignment 1, so a record built from them puts every field at the
// byte offset those readers look for, and they are stored little-endian on any
// machine.
namespace zel {

template <typename T>
struct LittleEndian {
  uint8_t bytes[sizeof(T)];

  constexpr operator T() const { return static_cast<T>(From(0)); }
  ZEL_CONSTEXPR14 LittleEndian& operator=(T value) {
    for (unsigned i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return *this;
  }

 private:
  // The value of bytes[i] and those above it; one expression for C++11.
  constexpr unsigned long long From(unsigned i) const {
    return i == sizeof(T) ? 0ull : (static_cast<unsigned long long>(bytes[i]) | (From(i + 1) << 8));
  }
};

using Le16 = LittleEndian<uint16_t>;
using Le32 = LittleEndian<uint32_t>;
using LeS16 = LittleEndian<int16_t>;
using LeS32 = LittleEndian<int32_t>;

// A pointer stored in a record at an unaligned offset: 4 bytes on 32-bit
// builds, 8 on 64-bit ones, in native order.
struct PointerField {
  uint8_t bytes[sizeof(void*)];

  void* Get() const {
    void* value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  void Set(const void* value) { std::memcpy(bytes, &value, sizeof value); }
};

static_assert(sizeof(Le32) == 4 && alignof(Le32) == 1, "sizeof(Le32) == 4 && alignof(Le32) == 1");
static_assert(sizeof(PointerField) == sizeof(void*) && alignof(PointerField) == 1, "sizeof(PointerField) == sizeof(void*) && alignof(PointerField) == 1");

}  // namespace zel
#endif

#endif
