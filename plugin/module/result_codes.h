#pragma once

#include <cstdint>

namespace zel {

// 32-bit result codes in the COM layout; 0 is success. Callers compare a
// result only with 0 or with one of these values.
using Result = uint32_t;

constexpr Result Ok = 0x00000000;
constexpr Result ErrNotSupported = 0x80040001;
constexpr Result ErrOutOfMemory = 0x80040002;
constexpr Result ErrInstancesAlive = 0x80040003;
constexpr Result ErrNoInterface = 0x80040004;
constexpr Result ErrNoClass = 0x80040005;
constexpr Result ErrNotReady = 0x8004000A;
constexpr Result ErrCodecLibrary = 0x80040014;
constexpr Result ErrEndOfData = 0x80040054;
constexpr Result ErrMoreData = 0x800403A0;
constexpr Result ErrFilterNonFatal = 0x8004044C;
constexpr Result ErrBadFormat = 0x800412C2;
constexpr Result ErrReceptorNotSupported = 0x800412C3;
constexpr Result StatusIgnored = 0x000412C3;

// The name of a known code ("ErrBadFormat"), or null for any other value.
constexpr const char* ResultName(Result r) {
  switch (r) {
    case Ok: return "Ok";
    case ErrNotSupported: return "ErrNotSupported";
    case ErrOutOfMemory: return "ErrOutOfMemory";
    case ErrInstancesAlive: return "ErrInstancesAlive";
    case ErrNoInterface: return "ErrNoInterface";
    case ErrNoClass: return "ErrNoClass";
    case ErrNotReady: return "ErrNotReady";
    case ErrCodecLibrary: return "ErrCodecLibrary";
    case ErrEndOfData: return "ErrEndOfData";
    case ErrMoreData: return "ErrMoreData";
    case ErrFilterNonFatal: return "ErrFilterNonFatal";
    case ErrBadFormat: return "ErrBadFormat";
    case ErrReceptorNotSupported: return "ErrReceptorNotSupported";
    case StatusIgnored: return "StatusIgnored";
    default: return nullptr;
  }
}

}  // namespace zel
