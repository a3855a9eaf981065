#ifndef ZEL_CODEC_LIBRARY_IMPORTS_H
#define ZEL_CODEC_LIBRARY_IMPORTS_H

/* The codec library's four functions declared for C++ code that links the
 * library itself: the module, which imports them, and the library's own
 * build. <zel/zel.h> does not include this header, so a host never sees
 * these names; it loads the library and calls the functions through the
 * Zel*Fn types of codec_library_api.h. */

#include <stdint.h>

#include "call_convention.h"
#include "codec_library_api.h"
#include "codec_records.h"

#ifdef __cplusplus
#if defined(ZEL_CODEC_BUILD)
#define ZEL_CODEC_API ZEL_EXPORT
#else
#define ZEL_CODEC_API
#endif

namespace zel {

// Their names in the library are these, unprefixed, with C linkage; the
// namespace keeps them out of the global scope of C++ code.
extern "C" {
ZEL_CODEC_API uint32_t ZEL_CALL InitLibrary(uint32_t* handle, LibraryInitRecord* record);
ZEL_CODEC_API uint32_t ZEL_CALL ExitLibrary(uint32_t* handle);
ZEL_CODEC_API uint32_t ZEL_CALL GetCodecInfo(uint32_t handle, uint16_t index, CodecInfo* info);
ZEL_CODEC_API uint32_t ZEL_CALL IdentifyFile(const IdentifyRequest* request,
                                             IdentifyResult* result);
}

}  // namespace zel
#endif

#endif
