#pragma once

#include <zel/call_convention.h>
#include <zel/guid.h>
#include <zel/result_codes.h>

// The codec library's factory of its decoder class (ZelDecoder): a host
// registers it under the decoder's class ID and calls it from CreateInstance.
// On success *object holds a new SoundStreamFilter with one reference for the
// caller; any interface other than SoundStreamFilter gives ErrNoInterface and
// a null *object. The Windows library exports it by ordinal only, elsewhere
// by name.
#if defined(ZEL_CODEC_BUILD)
#define ZEL_DECODER_API ZEL_EXPORT
#else
#define ZEL_DECODER_API
#endif

namespace zel::codec {

constexpr const char* kDecoderFactoryName = "CreateDecoder";
constexpr unsigned kDecoderFactoryOrdinal = 300;

using DecoderFactory = Result(ZEL_CALL*)(const Guid* interfaceId, void** object);

}  // namespace zel::codec

extern "C" ZEL_DECODER_API zel::Result ZEL_CALL CreateDecoder(const zel::Guid* interfaceId,
                                                              void** object);
