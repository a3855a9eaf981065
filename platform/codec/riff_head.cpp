#include "platform/codec/riff_head.h"

#include "platform/codec/catalogue.h"

namespace zel::codec {
namespace {

constexpr uint32_t kRiff = FourCc("RIFF");
constexpr uint32_t kWave = FourCc("WAVE");
constexpr uint32_t kFmt = FourCc("fmt ");
constexpr uint64_t kChunkHeaderSize = 8;
constexpr uint64_t kFormatFieldsSize = 16;

uint16_t Load16(std::span<const uint8_t> bytes, uint64_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t Load32(std::span<const uint8_t> bytes, uint64_t at) {
  return static_cast<uint32_t>(Load16(bytes, at)) | static_cast<uint32_t>(Load16(bytes, at + 2)) << 16;
}

}  // namespace

namespace {

// One walk over the chunks after the form type; a chunk of odd size is
// followed by its pad byte when padded is set. *passedOddSize tells whether
// the walk went past any odd size.
std::optional<HeadFormat> FindFormat(std::span<const uint8_t> head, bool padded,
                                     bool* passedOddSize) {
  // Positions are 64-bit so that no chunk size can wrap them back into the
  // head.
  for (uint64_t at = 12; at + kChunkHeaderSize <= head.size();) {
    const uint32_t id = Load32(head, at);
    const uint32_t size = Load32(head, at + 4);
    const uint64_t body = at + kChunkHeaderSize;
    if (id == kFmt) {
      if (size < kFormatFieldsSize || body + kFormatFieldsSize > head.size()) return std::nullopt;
      return HeadFormat{Load16(head, body), Load16(head, body + 2), Load32(head, body + 4),
                        Load16(head, body + 14)};
    }
    if (size % 2 != 0) *passedOddSize = true;
    at = body + size + (padded ? size % 2 : 0);
  }
  return std::nullopt;
}

}  // namespace

// Sizes are taken as stored first, as the module walks; a head where that
// finds no "fmt " after an odd size is walked again with pad bytes, as RIFF
// writers write them.
std::optional<HeadFormat> ReadHeadFormat(std::span<const uint8_t> head) {
  if (head.size() < 12 || Load32(head, 0) != kRiff || Load32(head, 8) != kWave) return std::nullopt;
  bool passedOddSize = false;
  if (auto format = FindFormat(head, false, &passedOddSize)) return format;
  if (!passedOddSize) return std::nullopt;
  return FindFormat(head, true, &passedOddSize);
}

}  // namespace zel::codec
