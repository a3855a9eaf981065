#ifndef ZEL_CODEC_LIBRARY_API_H
#define ZEL_CODEC_LIBRARY_API_H

#include <stdint.h>

#include "call_convention.h"
#include "codec_records.h"
#include "guid.h"
#include "result_codes.h"

/* The codec library: zelcodec.dll exports its five functions by ordinal only,
 * with no names (the module imports the first four so; a host finds the
 * decoder factory with GetProcAddress(library, MAKEINTRESOURCEA(300))),
 * libzelcodec.so exports them by the names below. Statuses are 16-bit, 0 for
 * success; only the low 16 bits of the returned value count. A host that
 * brings its own codec library serves the four the module imports. */
#define ZEL_ORDINAL_INIT_LIBRARY 100
#define ZEL_ORDINAL_EXIT_LIBRARY 101
#define ZEL_ORDINAL_GET_CODEC_INFO 200
#define ZEL_ORDINAL_CREATE_DECODER 300
#define ZEL_ORDINAL_IDENTIFY_FILE 501

ZEL_EXTERN_C_BEGIN

/* InitLibrary, ordinal 100. Binds: *handle names the session; record->FolderPath is the folder the
 * library was found in, record->CodecCount comes back. */
typedef uint32_t(ZEL_CALL* ZelInitLibraryFn)(uint32_t* handle, ZelLibraryInitRecord* record);
/* ExitLibrary, ordinal 101. Ends the session *handle. */
typedef uint32_t(ZEL_CALL* ZelExitLibraryFn)(uint32_t* handle);
/* GetCodecInfo, ordinal 200. The codec at index (0 to CodecCount - 1) into *info. */
typedef uint32_t(ZEL_CALL* ZelGetCodecInfoFn)(uint32_t handle, uint16_t index, ZelCodecInfo* info);
/* IdentifyFile, ordinal 501. Recognises a file from its head: result->CodecId, or a non-zero status. */
typedef uint32_t(ZEL_CALL* ZelIdentifyFileFn)(const ZelIdentifyRequest* request,
                                              ZelIdentifyResult* result);
/* CreateDecoder, ordinal 300: the library's factory of the decoder class
 * (ZelCLSID_ZelDecoder), for the host to call from CreateInstance: a new
 * ZelSoundStreamFilter in *object, one reference for the caller;
 * ZelErrNoInterface and null for any other interface. The module never
 * calls it. */
typedef ZelResult(ZEL_CALL* ZelCreateDecoderFn)(const ZelGuid* interfaceId, void** object);

ZEL_EXTERN_C_END

#endif
