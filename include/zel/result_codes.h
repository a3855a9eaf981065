#ifndef ZEL_RESULT_CODES_H
#define ZEL_RESULT_CODES_H

#include <stdint.h>

#include "call_convention.h"

/* 32-bit result codes in the COM layout (bit 31 failure, facility 4 in bits
 * 16 to 26, the code in bits 0 to 15); 0 is success. Compare a result only
 * with 0 or with one of these values: StatusIgnored is not 0, so it is not
 * success to a caller that tests against 0.
 *
 * A host answers its own failures with codes of its own, bit 31 set (the
 * Windows codes are a good choice: 0x80070002 for a file that cannot be
 * opened, 0x80004005 for any other failure); the module passes them on
 * unchanged. Of these codes a host answers only those whose meaning it means:
 * ZelErrEndOfData from a stream's Read ends a delivery, ZelErrOutOfMemory
 * says memory ran out, ZelErrNotSupported an operation it does not offer.
 * The module reads a host's answers as COM does: any code with bit 31 clear
 * (1 from a Read cut short at the end, ZelStatusIgnored) is a success. */
typedef uint32_t ZelResult;

#define ZelOk ((ZelResult)0x00000000u)
#define ZelErrNotSupported ((ZelResult)0x80040001u)
#define ZelErrOutOfMemory ((ZelResult)0x80040002u)
#define ZelErrInstancesAlive ((ZelResult)0x80040003u)
#define ZelErrNoInterface ((ZelResult)0x80040004u)
#define ZelErrNoClass ((ZelResult)0x80040005u)
#define ZelErrNotReady ((ZelResult)0x8004000Au)
#define ZelErrCodecLibrary ((ZelResult)0x80040014u)
#define ZelErrEndOfData ((ZelResult)0x80040054u)
#define ZelErrMoreData ((ZelResult)0x800403A0u)
#define ZelErrFilterNonFatal ((ZelResult)0x8004044Cu)
#define ZelErrBadFormat ((ZelResult)0x800412C2u)
#define ZelErrReceptorNotSupported ((ZelResult)0x800412C3u)
#define ZelStatusIgnored ((ZelResult)0x000412C3u)

#ifdef __cplusplus
namespace zel {

using Result = ZelResult;

constexpr Result Ok = ZelOk;
constexpr Result ErrNotSupported = ZelErrNotSupported;
constexpr Result ErrOutOfMemory = ZelErrOutOfMemory;
constexpr Result ErrInstancesAlive = ZelErrInstancesAlive;
constexpr Result ErrNoInterface = ZelErrNoInterface;
constexpr Result ErrNoClass = ZelErrNoClass;
constexpr Result ErrNotReady = ZelErrNotReady;
constexpr Result ErrCodecLibrary = ZelErrCodecLibrary;
constexpr Result ErrEndOfData = ZelErrEndOfData;
constexpr Result ErrMoreData = ZelErrMoreData;
constexpr Result ErrFilterNonFatal = ZelErrFilterNonFatal;
constexpr Result ErrBadFormat = ZelErrBadFormat;
constexpr Result ErrReceptorNotSupported = ZelErrReceptorNotSupported;
constexpr Result StatusIgnored = ZelStatusIgnored;

// The name of a known code ("ErrBadFormat"), or null for any other value.
ZEL_CONSTEXPR14 const char* ResultName(Result r) {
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
#endif

#endif
