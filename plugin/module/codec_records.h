#pragma once

#include <cstddef>
#include <cstdint>

#include "little_endian.h"

namespace zel {

// Records exchanged with the codec library. The library owns every field that
// is not named here; the module clears them and leaves them alone.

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

static_assert(sizeof(LibraryInitRecord) == 98);
static_assert(offsetof(LibraryInitRecord, FolderPath) == 16);
static_assert(offsetof(LibraryInitRecord, CodecCount) == 32);

struct IdentifyRequest {
  Le16 Size;          // 124
  Le32 LibraryHandle; // unaligned, right after the size
  uint8_t Unused6[10];
  Le32 Version;       // 0x00010201
  PointerField Head;  // the first 512 bytes of the file
  uint8_t Unused24[124 - 20 - sizeof(void*)];
};

static_assert(sizeof(IdentifyRequest) == 124);
static_assert(offsetof(IdentifyRequest, LibraryHandle) == 2);
static_assert(offsetof(IdentifyRequest, Version) == 16);
static_assert(offsetof(IdentifyRequest, Head) == 20);

struct IdentifyResult {
  uint8_t Unused0[166];
  Le32 CodecId;
  uint8_t Unused170[2];
};

static_assert(sizeof(IdentifyResult) == 172);
static_assert(offsetof(IdentifyResult, CodecId) == 166);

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

static_assert(sizeof(CodecInfo) == 440);
static_assert(offsetof(CodecInfo, Usable) == 342);
static_assert(offsetof(CodecInfo, BlockDivisor) == 344);
static_assert(offsetof(CodecInfo, BlockFactorA) == 374);
static_assert(offsetof(CodecInfo, BlockFactorB) == 376);
static_assert(offsetof(CodecInfo, BlockFactorC) == 378);

constexpr uint32_t kLibraryInitRecordSize = 98;
constexpr uint32_t kLibraryInitVersion = 0x00010006;
constexpr uint32_t kLibraryInitFlags = 0x00010000;
constexpr uint16_t kIdentifyRequestSize = 124;
constexpr uint32_t kIdentifyRequestVersion = 0x00010201;
constexpr uint32_t kHeadBufferSize = 512;

}  // namespace zel
