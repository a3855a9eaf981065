#include "tools/zelhost/input/input_facts.h"

#include <algorithm>
#include <cstdio>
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

uint32_t Load32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Reads 8 bytes at a file position: from the head already read where it
// holds them, else from the file.
class ChunkHeaders {
 public:
  ChunkHeaders(std::FILE* in, const std::vector<uint8_t>& head) : in_(in), head_(head) {}
  bool At(uint64_t at, uint8_t* header) {
    if (at + 8 <= head_.size()) {
      std::memcpy(header, head_.data() + at, 8);
      return true;
    }
    return in_ != nullptr && Seek(at) && std::fread(header, 1, 8, in_) == 8;
  }

 private:
  bool Seek(uint64_t at) {
#if defined(_WIN32)
    return _fseeki64(in_, static_cast<__int64>(at), SEEK_SET) == 0;
#else
    return fseeko(in_, static_cast<off_t>(at), SEEK_SET) == 0;
#endif
  }

  std::FILE* in_;
  const std::vector<uint8_t>& head_;
};

// A file opened for reading, closed as it goes out of scope.
struct ReadFile {
  explicit ReadFile(const std::string& path) : file(codec::OpenFile(path, "rb")) {}
  ~ReadFile() {
    if (file != nullptr) std::fclose(file);
  }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;
  std::FILE* file;
};

// One walk from the first chunk after the form type; *passedOddSize tells
// whether it went past an odd size.
uint32_t FindData(ChunkHeaders& headers, bool padded, bool* passedOddSize) {
  for (uint64_t at = 12; at <= UINT32_MAX;) {
    uint8_t header[8];
    if (!headers.At(at, header)) return 0;
    const uint32_t size = Load32(header + 4);
    if (std::memcmp(header, "data", 4) == 0) return static_cast<uint32_t>(at + 8);
    if (size % 2 != 0) *passedOddSize = true;
    at += 8 + uint64_t{size} + (padded ? size % 2 : 0);
  }
  return 0;
}

uint32_t DataPositionIn(ChunkHeaders& headers) {
  bool passedOddSize = false;
  const uint32_t position = FindData(headers, false, &passedOddSize);
  return position != 0 || !passedOddSize ? position : FindData(headers, true, &passedOddSize);
}

// What a writer to a pipe leaves in the headers it cannot go back to.
bool SaysStreamed(const std::vector<uint8_t>& head, ChunkHeaders& headers, uint32_t dataPosition) {
  constexpr uint32_t kUnknownLengthOfSox = 0x7FFFF000;
  if (head.size() < 8 || std::memcmp(head.data(), "RIFF", 4) != 0) return false;
  const uint32_t riffSize = Load32(head.data() + 4);
  if (riffSize == 0 || riffSize == 0xFFFFFFFFu) return true;
  uint8_t header[8];
  if (dataPosition < 8 || !headers.At(dataPosition - 8, header)) return false;
  const uint32_t dataSize = Load32(header + 4);
  return dataSize == 0xFFFFFFFFu || dataSize == kUnknownLengthOfSox ||
         dataSize > UINT32_MAX - dataPosition;
}

// Enough for the chunks before the data of nearly every file.
constexpr size_t kHeadRead = 4096;

}  // namespace

uint32_t DataPositionOf(const std::string& path) {
  const ReadFile in(path);
  const std::vector<uint8_t> none;
  ChunkHeaders headers(in.file, none);
  return DataPositionIn(headers);
}

InputHead ReadInputHead(const std::string& path) {
  InputHead facts;
  const ReadFile in(path);
  if (in.file == nullptr) return facts;
  // One read of the head, at the size asked: a buffer of stdio's own would
  // be sized by asking the system about the file again.
  std::setvbuf(in.file, nullptr, _IONBF, 0);
  facts.fileBytes = codec::LengthOf(in.file);
  std::vector<uint8_t> head(kHeadRead);
  head.resize(std::fread(head.data(), 1, head.size(), in.file));
  const std::vector<uint8_t> library(head.begin(),
                                     head.begin() + std::min<size_t>(head.size(), kHeadBufferSize));
  if (const auto format = codec::ReadHeadFormat(library)) {
    facts.formatTag = format->formatTag;
    facts.sampleRate = format->sampleRate;
  }
  ChunkHeaders headers(in.file, head);
  facts.dataPosition = DataPositionIn(headers);
  facts.streamed = SaysStreamed(head, headers, facts.dataPosition);
  return facts;
}

}  // namespace zel::tool
