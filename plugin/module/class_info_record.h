#pragma once

#include <cstddef>

#include "guid.h"
#include "little_endian.h"

namespace zel {

// One (class, interface) pair of the array that DllGetClassInfo hands out.
struct ClassInfoRecord {
  Guid ClassId;
  Le32 ClassVersion;
  Guid InterfaceId;
  Le32 InterfaceVersion;
};

static_assert(sizeof(ClassInfoRecord) == 40);
static_assert(offsetof(ClassInfoRecord, ClassVersion) == 16);
static_assert(offsetof(ClassInfoRecord, InterfaceId) == 20);
static_assert(offsetof(ClassInfoRecord, InterfaceVersion) == 36);

}  // namespace zel
