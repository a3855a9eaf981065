/*
 * Reads a few facts straight from an input file: its size, its format tag and where its data
 * chunk's contents begin. The format comes from the codec library's parser, given the first
 * kHeadBufferSize bytes at most. The data position comes from a walk over the chunk headers, which
 * ChunkHeaders serves from memory where it can and from the file otherwise. Failures are not
 * reported apart: they show as 0 or an empty optional.
 */
#include "input_facts.h"

#include <algorithm>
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
  // Cut to what was really read, so that a short file does not show zero bytes as content; a file
  // that did not open leaves an empty head.
  head.resize(static_cast<size_t>(in.gcount()));
  return codec::ReadHeadFormat(head);
}

uint16_t FormatTagOf(const std::string& path) {
  const auto format = HeadFormatOf(path);
  return format ? format->formatTag : 0;
}

namespace {

// Reads 8 bytes at a file position: from the head already read where it
// holds them, else from the file.
class ChunkHeaders {
 public:
  ChunkHeaders(std::ifstream& in, const std::vector<uint8_t>& head) : in_(in), head_(head) {}
  bool At(uint64_t at, uint8_t* header) {
    if (at + 8 <= head_.size()) {
      std::memcpy(header, head_.data() + at, 8);
      return true;
    }
    // Reading a file shorter than the buffer leaves the stream in a failed state, and seekg does
    // nothing until that is cleared.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(at));
    return static_cast<bool>(in_.read(reinterpret_cast<char*>(header), 8));
  }

 private:
  std::ifstream& in_;
  const std::vector<uint8_t>& head_;
};

// One walk from the first chunk after the form type; *passedOddSize tells
// whether it went past an odd size.
uint32_t FindData(ChunkHeaders& headers, bool padded, bool* passedOddSize) {
  for (uint64_t at = 12; at <= UINT32_MAX;) {
    uint8_t header[8];
    if (!headers.At(at, header)) return 0;
    const uint32_t size = header[4] | header[5] << 8 | header[6] << 16 |
                          static_cast<uint32_t>(header[7]) << 24;
    if (std::memcmp(header, "data", 4) == 0) return static_cast<uint32_t>(at + 8);
    if (size % 2 != 0) *passedOddSize = true;
    // A chunk at 12 with size 17 puts the next header at 37 as stored, or at 38 with the pad byte.
    // Each step is at least 8, so the walk ends even on zero sizes.
    at += 8 + uint64_t{size} + (padded ? size % 2 : 0);
  }
  return 0;
}

uint32_t DataPositionIn(ChunkHeaders& headers) {
  bool passedOddSize = false;
  const uint32_t position = FindData(headers, false, &passedOddSize);
  // The padded walk can differ only if an odd size was passed, so it is tried only then, and only
  // when the first found nothing.
  return position != 0 || !passedOddSize ? position : FindData(headers, true, &passedOddSize);
}

// Enough for the chunks before the data of nearly every file.
constexpr size_t kHeadRead = 4096;

}  // namespace

uint32_t DataPositionOf(const std::string& path) {
  std::ifstream in(codec::PathOf(path), std::ios::binary);
  // With an empty head every header is read from the file. ChunkHeaders keeps a reference, so this
  // vector must outlive it.
  const std::vector<uint8_t> none;
  ChunkHeaders headers(in, none);
  return DataPositionIn(headers);
}

InputHead ReadInputHead(const std::string& path) {
  std::ifstream in(codec::PathOf(path), std::ios::binary);
  std::vector<uint8_t> head(kHeadRead);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  InputHead facts;
  // Cut to the length HeadFormatOf reads, so both give the parser the same bytes.
  const std::vector<uint8_t> library(head.begin(), head.begin() + std::min<size_t>(head.size(), kHeadBufferSize));
  if (const auto format = codec::ReadHeadFormat(library)) facts.formatTag = format->formatTag;
  ChunkHeaders headers(in, head);
  facts.dataPosition = DataPositionIn(headers);
  return facts;
}

}  // namespace zel::tool
