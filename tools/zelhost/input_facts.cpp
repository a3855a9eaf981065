#include "input_facts.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <zel/codec_records.h>
#include "platform/codec/riff_head.h"
#include "platform/codec/utf8_path.h"

namespace zel::tool {

uint64_t FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(codec::PathOf(path), error);
  return error ? 0 : static_cast<uint64_t>(size);
}

std::optional<codec::HeadFormat> HeadFormatOf(const std::string& path) {
  std::ifstream in(codec::PathOf(path), std::ios::binary);
  std::vector<uint8_t> head(kHeadBufferSize);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return codec::ReadHeadFormat(head);
}

uint16_t FormatTagOf(const std::string& path) {
  const auto format = HeadFormatOf(path);
  return format ? format->formatTag : 0;
}

namespace {

// One walk from the first chunk after the form type; *passedOddSize tells
// whether it went past an odd size.
uint32_t FindData(std::ifstream& in, bool padded, bool* passedOddSize) {
  in.clear();
  for (uint64_t at = 12; at <= UINT32_MAX;) {
    uint8_t header[8];
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    const uint32_t size = header[4] | header[5] << 8 | header[6] << 16 |
                          static_cast<uint32_t>(header[7]) << 24;
    if (std::memcmp(header, "data", 4) == 0) return static_cast<uint32_t>(at + 8);
    if (size % 2 != 0) *passedOddSize = true;
    at += 8 + uint64_t{size} + (padded ? size % 2 : 0);
  }
  return 0;
}

}  // namespace

uint32_t DataPositionOf(const std::string& path) {
  std::ifstream in(codec::PathOf(path), std::ios::binary);
  bool passedOddSize = false;
  const uint32_t position = FindData(in, false, &passedOddSize);
  return position != 0 || !passedOddSize ? position : FindData(in, true, &passedOddSize);
}

}  // namespace zel::tool
