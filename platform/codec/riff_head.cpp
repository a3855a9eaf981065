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

std::optional<HeadFormat> ReadHeadFormat(std::span<const uint8_t> head) {
  if (head.size() < 12 || Load32(head, 0) != kRiff || Load32(head, 8) != kWave) return std::nullopt;
  // Positions are 64-bit so that no chunk size can wrap them back into the
  // head; sizes are taken as stored, without a pad byte, as the module walks.
  for (uint64_t at = 12; at + kChunkHeaderSize <= head.size();) {
    const uint32_t id = Load32(head, at);
    const uint32_t size = Load32(head, at + 4);
    const uint64_t body = at + kChunkHeaderSize;
    if (id == kFmt) {
      if (size < kFormatFieldsSize || body + kFormatFieldsSize > head.size()) return std::nullopt;
      return HeadFormat{Load16(head, body), Load16(head, body + 2), Load32(head, body + 4),
                        Load16(head, body + 14)};
    }
    at = body + size;
  }
  return std::nullopt;
}

}  // namespace zel::codec
