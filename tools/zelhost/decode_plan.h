#pragma once

#include <cstdint>
#include <optional>

#include "decode_options.h"
#include <zel/sound_description.h>
#include "wav_writer.h"

namespace zel::tool {

// The data position, relative to the data chunk, at which a start anchor
// puts the stream: the stream's own arithmetic (the frame from the time,
// times BytesPerFrame, in 32 bits), so that the size a pipe's header
// promises is the size that comes. 0 without a start. None for a time the
// stream refuses (outside what a frame number can be).
std::optional<uint32_t> StartByte(const SoundDescription& description, const DecodeOptions& options);

// What the output will be, from the description the receptor was given and
// the file's size: a data chunk that claims more than the file holds
// delivers what there is. Decoded sound is 16 bits for each of the file's
// sample bits (every codec here turns n bytes into exactly 16 / BitsPerSample
// times as many); plain 16-bit reads keep to whole samples; the whole file is
// its own size. dataPosition is the data chunk's file position.
WavLayout LayoutFor(const SoundDescription& description, const DecodeOptions& options,
                    uint64_t fileBytes, uint32_t dataPosition);

}  // namespace zel::tool
