#ifndef ZEL_FILE_FORMAT_H
#define ZEL_FILE_FORMAT_H

#include <stddef.h>
#include <stdint.h>

#include "call_convention.h"

/* Records are byte layouts: packed, little-endian, every offset asserted. The
 * C view reads its fields natively, which is right on the little-endian
 * machines the module runs on; the C++ view reads them byte by byte. */

ZEL_EXTERN_C_BEGIN
#pragma pack(push, 1)

/* What the reader gives the host's FormatService and FileService. */
typedef struct ZelFileFormatSpec {
  uint16_t FormatCode; /* filled by LookupFormat */
  uint16_t Unused;
  uint32_t Zero;        /* 0 */
  uint32_t One;         /* 1 */
  uint32_t AllOnes;     /* 0xFFFFFFFF */
  uint32_t MaxPositive; /* 0x7FFFFFFF */
} ZelFileFormatSpec;

#pragma pack(pop)
ZEL_EXTERN_C_END

ZEL_STATIC_ASSERT(sizeof(ZelFileFormatSpec) == 20, ZelFileFormatSpec_size);
ZEL_STATIC_ASSERT(offsetof(ZelFileFormatSpec, Zero) == 4, ZelFileFormatSpec_Zero);
ZEL_STATIC_ASSERT(offsetof(ZelFileFormatSpec, One) == 8, ZelFileFormatSpec_One);
ZEL_STATIC_ASSERT(offsetof(ZelFileFormatSpec, AllOnes) == 12, ZelFileFormatSpec_AllOnes);
ZEL_STATIC_ASSERT(offsetof(ZelFileFormatSpec, MaxPositive) == 16, ZelFileFormatSpec_MaxPositive);

#ifdef __cplusplus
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

static_assert(sizeof(FileFormatSpec) == 20, "sizeof(FileFormatSpec) == 20");
static_assert(offsetof(FileFormatSpec, Zero) == 4, "offsetof(FileFormatSpec, Zero) == 4");
static_assert(offsetof(FileFormatSpec, One) == 8, "offsetof(FileFormatSpec, One) == 8");
static_assert(offsetof(FileFormatSpec, AllOnes) == 12, "offsetof(FileFormatSpec, AllOnes) == 12");
static_assert(offsetof(FileFormatSpec, MaxPositive) == 16, "offsetof(FileFormatSpec, MaxPositive) == 16");

}  // namespace zel
#endif

#endif
