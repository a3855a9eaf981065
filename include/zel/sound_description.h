#ifndef ZEL_SOUND_DESCRIPTION_H
#define ZEL_SOUND_DESCRIPTION_H

#include <stddef.h>
#include <stdint.h>

#include "call_convention.h"
#include "guid.h"

ZEL_EXTERN_C_BEGIN
#pragma pack(push, 1)

/* The sound's description, handed to a receptor's SetDescription by address
 * after its NegotiateFormat; it stays the module's, so a receptor copies what
 * it needs. Positions are relative to the data chunk (DataPosition 0), or
 * file positions when the receptor chose the whole file (NativeFileFormat:
 * DataPosition is where the data chunk's bytes start, 44 in a plain file). */
typedef struct ZelSoundDescription {
  uint32_t DataPosition;
  uint32_t DataSize;
  uint32_t StartPosition;
  uint32_t Reserved[5]; /* zero */
  uint32_t EndPosition;
  int32_t EndFrame;     /* the number of frames, as FrameCount */
  int32_t FrameCount;   /* capped at 0x7FFFFFFF */
  uint32_t SampleRate;
  uint32_t AvgBytesPerSec;
  ZelGuid DecoderClassId; /* the receptor's choice: null or ZelCLSID_ZelDecoder */
  uint32_t BitsPerSample;
  int32_t BytesPerSample;
  uint32_t Channels;
  int32_t BytesPerFrame;  /* 0 when a frame has no whole byte size */
  ZelGuid DataFormatId;   /* the receptor's choice: null or ZelFormatID_NativeFileFormat */
  uint8_t CodecFormatBytes[256]; /* the "fmt " chunk's codec bytes */
} ZelSoundDescription;

#pragma pack(pop)
ZEL_EXTERN_C_END

ZEL_STATIC_ASSERT(sizeof(ZelSoundDescription) == 356, ZelSoundDescription_size);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, DataSize) == 4, ZelSoundDescription_DataSize);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, StartPosition) == 8, ZelSoundDescription_StartPosition);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, Reserved) == 12, ZelSoundDescription_Reserved);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, EndPosition) == 32, ZelSoundDescription_EndPosition);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, EndFrame) == 36, ZelSoundDescription_EndFrame);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, FrameCount) == 40, ZelSoundDescription_FrameCount);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, SampleRate) == 44, ZelSoundDescription_SampleRate);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, AvgBytesPerSec) == 48, ZelSoundDescription_AvgBytesPerSec);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, DecoderClassId) == 52, ZelSoundDescription_DecoderClassId);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, BitsPerSample) == 68, ZelSoundDescription_BitsPerSample);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, BytesPerSample) == 72, ZelSoundDescription_BytesPerSample);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, Channels) == 76, ZelSoundDescription_Channels);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, BytesPerFrame) == 80, ZelSoundDescription_BytesPerFrame);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, DataFormatId) == 84, ZelSoundDescription_DataFormatId);
ZEL_STATIC_ASSERT(offsetof(ZelSoundDescription, CodecFormatBytes) == 100, ZelSoundDescription_CodecFormatBytes);

#ifdef __cplusplus
#include "little_endian.h"

namespace zel {

// The sound's description, handed to receptors by address. Positions are
// relative to the data chunk (DataPosition 0), or file positions when the
// receptor chose the whole file.
struct SoundDescription {
  Le32 DataPosition;
  Le32 DataSize;
  Le32 StartPosition;
  Le32 Reserved[5];
  Le32 EndPosition;
  LeS32 EndFrame;
  LeS32 FrameCount;
  Le32 SampleRate;
  Le32 AvgBytesPerSec;
  Guid DecoderClassId;
  Le32 BitsPerSample;
  LeS32 BytesPerSample;
  Le32 Channels;
  LeS32 BytesPerFrame;
  Guid DataFormatId;
  uint8_t CodecFormatBytes[256];
};

static_assert(sizeof(SoundDescription) == 356, "sizeof(SoundDescription) == 356");
static_assert(offsetof(SoundDescription, DataSize) == 4, "offsetof(SoundDescription, DataSize) == 4");
static_assert(offsetof(SoundDescription, StartPosition) == 8, "offsetof(SoundDescription, StartPosition) == 8");
static_assert(offsetof(SoundDescription, Reserved) == 12, "offsetof(SoundDescription, Reserved) == 12");
static_assert(offsetof(SoundDescription, EndPosition) == 32, "offsetof(SoundDescription, EndPosition) == 32");
static_assert(offsetof(SoundDescription, EndFrame) == 36, "offsetof(SoundDescription, EndFrame) == 36");
static_assert(offsetof(SoundDescription, FrameCount) == 40, "offsetof(SoundDescription, FrameCount) == 40");
static_assert(offsetof(SoundDescription, SampleRate) == 44, "offsetof(SoundDescription, SampleRate) == 44");
static_assert(offsetof(SoundDescription, AvgBytesPerSec) == 48, "offsetof(SoundDescription, AvgBytesPerSec) == 48");
static_assert(offsetof(SoundDescription, DecoderClassId) == 52, "offsetof(SoundDescription, DecoderClassId) == 52");
static_assert(offsetof(SoundDescription, BitsPerSample) == 68, "offsetof(SoundDescription, BitsPerSample) == 68");
static_assert(offsetof(SoundDescription, BytesPerSample) == 72, "offsetof(SoundDescription, BytesPerSample) == 72");
static_assert(offsetof(SoundDescription, Channels) == 76, "offsetof(SoundDescription, Channels) == 76");
static_assert(offsetof(SoundDescription, BytesPerFrame) == 80, "offsetof(SoundDescription, BytesPerFrame) == 80");
static_assert(offsetof(SoundDescription, DataFormatId) == 84, "offsetof(SoundDescription, DataFormatId) == 84");
static_assert(offsetof(SoundDescription, CodecFormatBytes) == 100, "offsetof(SoundDescription, CodecFormatBytes) == 100");

}  // namespace zel
#endif

#endif
