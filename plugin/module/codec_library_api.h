#pragma once

#include <cstdint>

#include "call_convention.h"
#include "codec_records.h"

// The codec library's four functions. Statuses are 16-bit, 0 for success;
// callers look only at the low 16 bits of the returned value. The Windows
// library exports them by ordinal only: 100, 101, 200, 501.
#if defined(ZEL_CODEC_BUILD)
#define ZEL_CODEC_API ZEL_EXPORT
#else
#define ZEL_CODEC_API
#endif

extern "C" {
ZEL_CODEC_API uint32_t ZEL_CALL InitLibrary(uint32_t* handle, zel::LibraryInitRecord* record);
ZEL_CODEC_API uint32_t ZEL_CALL ExitLibrary(uint32_t* handle);
ZEL_CODEC_API uint32_t ZEL_CALL GetCodecInfo(uint32_t handle, uint16_t index, zel::CodecInfo* info);
ZEL_CODEC_API uint32_t ZEL_CALL IdentifyFile(const zel::IdentifyRequest* request,
                                             zel::IdentifyResult* result);
}
