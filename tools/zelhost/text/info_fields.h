#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zel/sound_description.h>
#include "tools/zelhost/text/report.h"

namespace zel::tool {

// How much of the data chunk its header announces the file holds. A
// streamed file is not cut short: its header could not know its size.
struct HeldData {
  uint64_t bytes = 0;
  bool truncated = false;
};
HeldData HeldDataOf(const SoundDescription& d, uint64_t fileBytes, bool streamed);

// The frames in this many bytes of the data chunk, in 64 bits: the
// description's FrameCount stops at 2^31 - 1.
uint64_t FramesOf(const SoundDescription& d, uint64_t dataBytes);
// The seconds of sound in this many bytes of the data chunk.
double SecondsOf(const SoundDescription& d, uint64_t dataBytes);

// The codec the codec library names for a file, and the block size a reader
// derives from its CodecInfo; 0 for both when the library knows none.
struct CodecFacts {
  uint32_t codecId = 0;
  uint32_t blockSize = 0;
};
CodecFacts CodecOf(const std::string& path);

// What the header step learnt about a file, in the order info prints it:
// the file, the codec by name, the format tag in hex, the description's
// fields (frame_count in 64 bits, and module_frame_count beside it where the
// module's own count differs), and what the file holds of its data.
std::vector<Field> InfoFields(const std::string& path, const SoundDescription& d,
                              const CodecFacts& codec, uint16_t formatTag, const HeldData& held);

}  // namespace zel::tool
