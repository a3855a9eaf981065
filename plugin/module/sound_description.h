/*
 * Fixes the byte layout of the sound description that an instance carries and receptors are given
 * by address. The assertions pin the total size and the offset of every field after the first, so
 * a reordered or resized field stops the build instead of shifting what a receptor reads.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "guid.h"
#include "little_endian.h"

namespace zel {

// The sound's description, handed to receptors by address. Positions are file
// positions after the header is parsed; a delivery may make them relative to
// the data chunk.
struct SoundDescription {
  Le32 DataPosition;
  Le32 DataSize;
  Le32 StartPosition;
  // Five 4-byte values fill offsets 12 to 31, which keeps EndPosition at 32.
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

// The last field starts at 100 and holds 256 bytes, giving 356 with no padding.
static_assert(sizeof(SoundDescription) == 356);
static_assert(offsetof(SoundDescription, DataSize) == 4);
static_assert(offsetof(SoundDescription, StartPosition) == 8);
static_assert(offsetof(SoundDescription, Reserved) == 12);
static_assert(offsetof(SoundDescription, EndPosition) == 32);
static_assert(offsetof(SoundDescription, EndFrame) == 36);
static_assert(offsetof(SoundDescription, FrameCount) == 40);
static_assert(offsetof(SoundDescription, SampleRate) == 44);
static_assert(offsetof(SoundDescription, AvgBytesPerSec) == 48);
static_assert(offsetof(SoundDescription, DecoderClassId) == 52);
static_assert(offsetof(SoundDescription, BitsPerSample) == 68);
static_assert(offsetof(SoundDescription, BytesPerSample) == 72);
static_assert(offsetof(SoundDescription, Channels) == 76);
static_assert(offsetof(SoundDescription, BytesPerFrame) == 80);
static_assert(offsetof(SoundDescription, DataFormatId) == 84);
static_assert(offsetof(SoundDescription, CodecFormatBytes) == 100);

}  // namespace zel
