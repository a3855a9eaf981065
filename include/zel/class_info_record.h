/*
 * Fixes one 40-byte record layout twice, as a plain C struct and as a C++ struct of little-endian
 * field types, and stops the build if the size or an asserted offset of either one moves, so that
 * both views describe the same bytes.
 */
#ifndef ZEL_CLASS_INFO_RECORD_H
#define ZEL_CLASS_INFO_RECORD_H

#include <stddef.h>
#include <stdint.h>

#include "call_convention.h"
#include "guid.h"

ZEL_EXTERN_C_BEGIN
#pragma pack(push, 1)

/* One (class, interface) pair of the array that DllGetClassInfo hands out. */
typedef struct ZelClassInfoRecord {
  ZelGuid ClassId;
  uint32_t ClassVersion;
  ZelGuid InterfaceId;
  uint32_t InterfaceVersion;
} ZelClassInfoRecord;

#pragma pack(pop)
ZEL_EXTERN_C_END

ZEL_STATIC_ASSERT(sizeof(ZelClassInfoRecord) == 40, ZelClassInfoRecord_size);
// Each offset is the sum of the sizes before it: 16, then 16 + 4 = 20, then 20 + 16 = 36, and the
// last 4 bytes end the record at 40.
ZEL_STATIC_ASSERT(offsetof(ZelClassInfoRecord, ClassVersion) == 16, ZelClassInfoRecord_ClassVersion);
ZEL_STATIC_ASSERT(offsetof(ZelClassInfoRecord, InterfaceId) == 20, ZelClassInfoRecord_InterfaceId);
ZEL_STATIC_ASSERT(offsetof(ZelClassInfoRecord, InterfaceVersion) == 36, ZelClassInfoRecord_InterfaceVersion);

#ifdef __cplusplus
#include "little_endian.h"

namespace zel {

// One (class, interface) pair of the array that DllGetClassInfo hands out.
struct ClassInfoRecord {
  Guid ClassId;
  Le32 ClassVersion;
  Guid InterfaceId;
  Le32 InterfaceVersion;
};

static_assert(sizeof(ClassInfoRecord) == 40, "sizeof(ClassInfoRecord) == 40");
static_assert(offsetof(ClassInfoRecord, ClassVersion) == 16, "offsetof(ClassInfoRecord, ClassVersion) == 16");
static_assert(offsetof(ClassInfoRecord, InterfaceId) == 20, "offsetof(ClassInfoRecord, InterfaceId) == 20");
static_assert(offsetof(ClassInfoRecord, InterfaceVersion) == 36, "offsetof(ClassInfoRecord, InterfaceVersion) == 36");

}  // namespace zel
#endif

#endif
