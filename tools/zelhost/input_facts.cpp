#include "input_facts.h"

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

uint16_t FormatTagOf(const std::string& path) {
  std::ifstream in(codec::PathOf(path), std::ios::binary);
  std::vector<uint8_t> head(kHeadBufferSize);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  const auto format = codec::ReadHeadFormat(head);
  return format ? format->formatTag : 0;
}

}  // namespace zel::tool
