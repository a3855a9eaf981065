#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zel::codec {

// The part of a "fmt " chunk that decides which codec a file uses.
struct HeadFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t sampleRate;
  uint16_t bitsPerSample;
};

// Walks the chunks of a RIFF/WAVE file's opening bytes and reads its "fmt "
// chunk: sizes as stored, or, where that finds nothing after an odd size,
// with the pad byte after each odd size. Nothing outside the span is read; a
// head that is not RIFF/WAVE, or whose "fmt " chunk is missing, too short or
// cut off, gives nothing.
std::optional<HeadFormat> ReadHeadFormat(std::span<const uint8_t> head);

}  // namespace zel::codec
