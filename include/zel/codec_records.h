#ifndef ZEL_CODEC_RECORDS_H
#define ZEL_CODEC_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "call_convention.h"

/* Records exchanged with the codec library. The library owns every field that
 * is not named here; the module clears them and leaves them alone. Pointer
 * fields are pointer-sized at the same start offset; on 32-bit builds every
 * offset is the library's. */

ZEL_EXTERN_C_BEGIN
#pragma pack(push, 1)

typedef struct ZelLibraryInitRecord {
  uint32_t Size;    /* ZEL_LIBRARY_INIT_RECORD_SIZE */
  uint32_t Version; /* ZEL_LIBRARY_INIT_VERSION */
  uint32_t Flags;   /* ZEL_LIBRARY_INIT_FLAGS */
  uint8_t Unused12[4];
  const char* FolderPath; /* NUL-terminated ANSI text, valid during InitLibrary */
  uint8_t Unused20[32 - 16 - sizeof(void*)];
  uint16_t CodecCount; /* written by the library */
  uint8_t Unused34[98 - 34];
} ZelLibraryInitRecord;

typedef struct ZelIdentifyRequest {
  uint16_t Size;          /* ZEL_IDENTIFY_REQUEST_SIZE */
  uint32_t LibraryHandle; /* unaligned, right after the size */
  uint8_t Unused6[10];
  uint32_t Version;       /* ZEL_IDENTIFY_REQUEST_VERSION */
  const uint8_t* Head;    /* the first ZEL_HEAD_BUFFER_SIZE bytes of the file, zero-filled */
  uint8_t Unused24[124 - 20 - sizeof(void*)];
} ZelIdentifyRequest;

typedef struct ZelIdentifyResult {
  uint8_t Unused0[166];
  uint32_t CodecId;
  uint8_t Unused170[2];
} ZelIdentifyResult;

typedef struct ZelCodecInfo {
  uint32_t CodecId;
  uint8_t Unused4[338];
  int16_t Usable;        /* non-zero: files of this codec are accepted */
  uint32_t BlockDivisor;
  uint8_t Unused348[26];
  uint16_t BlockFactorA; /* the module reads C * A * B / BlockDivisor + 1 bytes a block */
  uint16_t BlockFactorB;
  uint16_t BlockFactorC;
  uint8_t Unused380[60];
} ZelCodecInfo;

#pragma pack(pop)
ZEL_EXTERN_C_END

#define ZEL_LIBRARY_INIT_RECORD_SIZE 98u
#define ZEL_LIBRARY_INIT_VERSION 0x00010006u
#define ZEL_LIBRARY_INIT_FLAGS 0x00010000u
#define ZEL_IDENTIFY_REQUEST_SIZE 124u
#define ZEL_IDENTIFY_REQUEST_VERSION 0x00010201u
#define ZEL_HEAD_BUFFER_SIZE 512u

ZEL_STATIC_ASSERT(sizeof(ZelLibraryInitRecord) == 98, ZelLibraryInitRecord_size);
ZEL_STATIC_ASSERT(offsetof(ZelLibraryInitRecord, FolderPath) == 16, ZelLibraryInitRecord_FolderPath);
ZEL_STATIC_ASSERT(offsetof(ZelLibraryInitRecord, CodecCount) == 32, ZelLibraryInitRecord_CodecCount);
ZEL_STATIC_ASSERT(sizeof(ZelIdentifyRequest) == 124, ZelIdentifyRequest_size);
ZEL_STATIC_ASSERT(offsetof(ZelIdentifyRequest, LibraryHandle) == 2, ZelIdentifyRequest_LibraryHandle);
ZEL_STATIC_ASSERT(offsetof(ZelIdentifyRequest, Version) == 16, ZelIdentifyRequest_Version);
ZEL_STATIC_ASSERT(offsetof(ZelIdentifyRequest, Head) == 20, ZelIdentifyRequest_Head);
ZEL_STATIC_ASSERT(sizeof(ZelIdentifyResult) == 172, ZelIdentifyResult_size);
ZEL_STATIC_ASSERT(offsetof(ZelIdentifyResult, CodecId) == 166, ZelIdentifyResult_CodecId);
ZEL_STATIC_ASSERT(sizeof(ZelCodecInfo) == 440, ZelCodecInfo_size);
ZEL_STATIC_ASSERT(offsetof(ZelCodecInfo, Usable) == 342, ZelCodecInfo_Usable);
ZEL_STATIC_ASSERT(offsetof(ZelCodecInfo, BlockDivisor) == 344, ZelCodecInfo_BlockDivisor);
ZEL_STATIC_ASSERT(offsetof(ZelCodecInfo, BlockFactorA) == 374, ZelCodecInfo_BlockFactorA);
ZEL_STATIC_ASSERT(offsetof(ZelCodecInfo, BlockFactorB) == 376, ZelCodecInfo_BlockFactorB);
ZEL_STATIC_ASSERT(offsetof(ZelCodecInfo, BlockFactorC) == 378, ZelCodecInfo_BlockFactorC);

#ifdef __cplusplus
#include "little_endian.h"

namespace zel {

struct LibraryInitRecord {
  Le32 Size;          // 98
  Le32 Version;       // 0x00010006
  Le32 Flags;         // 0x00010000
  uint8_t Unused12[4];
  PointerField FolderPath;  // NUL-terminated ANSI text, valid during InitLibrary
  uint8_t Unused20[32 - 16 - sizeof(void*)];
  Le16 CodecCount;    // written by the library
  uint8_t Unused34[98 - 34];
};

static_assert(sizeof(LibraryInitRecord) == 98, "sizeof(LibraryInitRecord) == 98");
static_assert(offsetof(LibraryInitRecord, FolderPath) == 16, "offsetof(LibraryInitRecord, FolderPath) == 16");
static_assert(offsetof(LibraryInitRecord, CodecCount) == 32, "offsetof(LibraryInitRecord, CodecCount) == 32");

struct IdentifyRequest {
  Le16 Size;          // 124
  Le32 LibraryHandle; // unaligned, right after the size
  uint8_t Unused6[10];
  Le32 Version;       // 0x00010201
  PointerField Head;  // the first 512 bytes of the file
  uint8_t Unused24[124 - 20 - sizeof(void*)];
};

static_assert(sizeof(IdentifyRequest) == 124, "sizeof(IdentifyRequest) == 124");
static_assert(offsetof(IdentifyRequest, LibraryHandle) == 2, "offsetof(IdentifyRequest, LibraryHandle) == 2");
static_assert(offsetof(IdentifyRequest, Version) == 16, "offsetof(IdentifyRequest, Version) == 16");
static_assert(offsetof(IdentifyRequest, Head) == 20, "offsetof(IdentifyRequest, Head) == 20");

struct IdentifyResult {
  uint8_t Unused0[166];
  Le32 CodecId;
  uint8_t Unused170[2];
};

static_assert(sizeof(IdentifyResult) == 172, "sizeof(IdentifyResult) == 172");
static_assert(offsetof(IdentifyResult, CodecId) == 166, "offsetof(IdentifyResult, CodecId) == 166");

struct CodecInfo {
  Le32 CodecId;
  uint8_t Unused4[338];
  LeS16 Usable;        // non-zero: files of this codec are accepted
  Le32 BlockDivisor;
  uint8_t Unused348[26];
  Le16 BlockFactorA;   // the block-size formula multiplies these three
  Le16 BlockFactorB;
  Le16 BlockFactorC;
  uint8_t Unused380[60];
};

static_assert(sizeof(CodecInfo) == 440, "sizeof(CodecInfo) == 440");
static_assert(offsetof(CodecInfo, Usable) == 342, "offsetof(CodecInfo, Usable) == 342");
static_assert(offsetof(CodecInfo, BlockDivisor) == 344, "offsetof(CodecInfo, BlockDivisor) == 344");
static_assert(offsetof(CodecInfo, BlockFactorA) == 374, "offsetof(CodecInfo, BlockFactorA) == 374");
static_assert(offsetof(CodecInfo, BlockFactorB) == 376, "offsetof(CodecInfo, BlockFactorB) == 376");
static_assert(offsetof(CodecInfo, BlockFactorC) == 378, "offsetof(CodecInfo, BlockFactorC) == 378");

constexpr uint32_t kLibraryInitRecordSize = ZEL_LIBRARY_INIT_RECORD_SIZE;
constexpr uint32_t kLibraryInitVersion = ZEL_LIBRARY_INIT_VERSION;
constexpr uint32_t kLibraryInitFlags = ZEL_LIBRARY_INIT_FLAGS;
constexpr uint16_t kIdentifyRequestSize = ZEL_IDENTIFY_REQUEST_SIZE;
constexpr uint32_t kIdentifyRequestVersion = ZEL_IDENTIFY_REQUEST_VERSION;
constexpr uint32_t kHeadBufferSize = ZEL_HEAD_BUFFER_SIZE;

}  // namespace zel
#endif

#endif
