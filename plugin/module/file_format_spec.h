#pragma once

#include <cstddef>

#include "little_endian.h"

namespace zel {

// What the reader asks the host's format and file services for.
struct FileFormatSpec {
  Le16 FormatCode;  // filled by LookupFormat
  Le16 Unused;
  Le32 Zero;
  Le32 One;
  Le32 AllOnes;
  Le32 MaxPositive;
};

static_assert(sizeof(FileFormatSpec) == 20);
static_assert(offsetof(FileFormatSpec, Zero) == 4);
static_assert(offsetof(FileFormatSpec, One) == 8);
static_assert(offsetof(FileFormatSpec, AllOnes) == 12);
static_assert(offsetof(FileFormatSpec, MaxPositive) == 16);

}  // namespace zel
