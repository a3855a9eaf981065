/*
 * Finds where the sample data starts by stepping from chunk header to chunk header, beginning
 * after the 12-byte RIFF/WAVE header, which is not itself checked.
 */
#include "platform/codec/data_position.h"

#include "platform/codec/catalogue.h"

namespace zel::codec {
namespace {

uint32_t Le32At(std::span<const uint8_t> b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

size_t DataPosition(std::span<const uint8_t> file) {
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = Le32At(file, at + 4);
    if (Le32At(file, at) == FourCc("data")) return at + 8;
    // A 3-byte chunk advances by 8 + 3 + 1 = 12.
    at += 8 + size + (size & 1);
  }
  return 0;
}

}  // namespace zel::codec
