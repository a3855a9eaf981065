#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/codec/riff_head.h"

namespace zel::tool {

// What the tool reads of an input file itself, beside the module's import.
// The size of the file, 0 when it cannot be had.
uint64_t FileBytes(const std::string& path);
// The "fmt " fields of the file's head, as the codec library reads them.
std::optional<codec::HeadFormat> HeadFormatOf(const std::string& path);
// The format tag, which the description does not keep, from the file's
// head; 0 when the head has none.
uint16_t FormatTagOf(const std::string& path);
// Where the "data" chunk's contents start, by the walk a reader makes: sizes
// as stored, and where that runs off the end after an odd size, with pad
// bytes; 0 when there is no "data" chunk.
uint32_t DataPositionOf(const std::string& path);

// The format tag, the data position and the size of a file, from one read
// of its head.
struct InputHead {
  uint16_t formatTag = 0;
  uint32_t dataPosition = 0;
  uint64_t fileBytes = 0;  // 0 when it cannot be had
  uint32_t sampleRate = 0;  // of the "fmt " chunk in the head; 0 without one
  // The writer could not go back to give the sizes, so its data runs to the
  // end of the file, whatever the header claims: a RIFF size of 0 or all
  // ones, a data size of all ones or the 0x7FFFF000 sox gives, or a data
  // chunk whose end would lie past what 32 bits can place.
  bool streamed = false;
};
InputHead ReadInputHead(const std::string& path);

}  // namespace zel::tool
