#pragma once

#include <zel/host_objects.h>
#include "plugin/module/instance_record.h"
#include <zel/sound_description.h>

namespace zel {

// Walks the RIFF chunks of stream, has the codec library identify the file and
// fills description plus the instance's CodecId and CodecBlockSize. Does
// nothing and returns 0 when stream or description is missing.
Result ParseHeader(InstanceRecord* instance, HostStream* stream, SoundDescription* description);

// Sample frames in a data chunk: 8 × size ÷ (channels × bits), 0 without a
// frame size, at most 0x7FFFFFFF.
int32_t FrameCountOf(uint32_t dataSize, uint32_t channels, uint32_t bitsPerSample);

}  // namespace zel
