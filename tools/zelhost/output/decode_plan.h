#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/zelhost/commands/decode_options.h"
#include <zel/sound_description.h>
#include "tools/zelhost/output/wav_writer.h"

namespace zel::tool {

// The data position, relative to the data chunk, at which a start anchor
// puts the stream: the stream's own arithmetic (the frame from the time,
// times BytesPerFrame, in 32 bits), so that the size a pipe's header
// promises is the size that comes. 0 without a start, and for frames with
// no size in bytes, where the anchor lands at the start. None for a time the
// stream refuses (outside what a frame number can be).
std::optional<uint32_t> StartByte(const SoundDescription& description, const DecodeOptions& options);

// The time a --start anchor is given so that the stream, which truncates
// the time's product with the rate, lands on the frame sox counts (the
// nearest): the middle of that frame. None without --start.
std::optional<double> StartAnchorTime(uint32_t sampleRate, const DecodeOptions& options);

// The frame a --start-frame anchor is given: the stream's anchor holds 32
// bits (a larger frame is past the end of sound in bytes, and where frames
// have no size in bytes every anchor lands at the start).
uint32_t StartAnchorFrame(const DecodeOptions& options);

// The frame --start or --start-frame asks for, 0 without either.
uint64_t StartFrame(const SoundDescription& description, const DecodeOptions& options);

// What is cut from the sound the receptor receives, in its bytes: what
// comes before the start where the anchor could not skip it (frames with no
// size in bytes), and what comes after --end or --duration.
struct TrimPlan {
  uint64_t skip = 0;
  std::optional<uint64_t> limit;  // at most this many bytes after the skip
  std::string refusal;            // what asks for a trim that cannot be made
};
TrimPlan TrimFor(const SoundDescription& description, const DecodeOptions& options);

// What the output will be, from the description the receptor was given, the
// file's format tag and its size: a data chunk that claims more than the
// file holds delivers what there is. Decoded sound is 16 bits for each of
// the file's sample bits (every codec here turns n bytes into exactly
// 16 / BitsPerSample times as many); plain 16-bit reads keep to whole
// samples; plain compressed samples keep their codec's tag; the whole file
// is its own size. dataPosition is the data chunk's file position.
WavLayout LayoutFor(const SoundDescription& description, const DecodeOptions& options,
                    uint64_t fileBytes, uint32_t dataPosition, uint16_t formatTag);

// A data chunk that runs past the end of the file: how much it announces,
// and how much the file holds, in bytes and in seconds.
struct Truncation {
  uint64_t announcedBytes = 0;
  uint64_t heldBytes = 0;
  double announcedSeconds = 0;
  double heldSeconds = 0;
};
std::optional<Truncation> TruncationOf(const SoundDescription& description, uint64_t fileBytes,
                                       uint32_t dataPosition);

}  // namespace zel::tool
