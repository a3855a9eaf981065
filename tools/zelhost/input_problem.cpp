/*
 * Turns a refused input into words for the user. InputProblem looks at the file first, from the
 * coarsest cause to the finest: its kind, whether it opens, its size, its opening bytes, its
 * chunks, its format tag. The module's answer is used only where that look settles nothing. The
 * order matters, since later checks rely on what earlier ones ruled out.
 */
#include "input_problem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/codec/riff_head.h"
#include "platform/host/host_results.h"
#include "text_fields.h"

namespace zel::tool {
namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  // The caller makes sure that four bytes are there. The top byte is widened first, since shifting
  // it as an int could reach the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

bool Tag(const std::vector<uint8_t>& b, size_t at, const char* tag) {
  return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

// The opening bytes there are agree with "RIFF", a size, "WAVE".
bool StartsLikeRiff(const std::vector<uint8_t>& head) {
  static const char kOpening[] = "RIFF????WAVE";
  for (size_t i = 0; i < head.size() && i < 12; ++i)
    if (kOpening[i] != '?' && head[i] != static_cast<uint8_t>(kOpening[i])) return false;
  return true;
}

// Whether the chunks before the data's contents are all there: the walk
// reaches the data chunk's body inside the file.
bool HeaderComplete(const std::vector<uint8_t>& head, uint64_t fileBytes) {
  uint64_t at = 12;
  bool format = false;
  while (at + 8 <= head.size()) {
    const uint32_t size = Le32(head, static_cast<size_t>(at + 4));
    // The format chunk must have come earlier and lie wholly inside the file. With "fmt " at 12
    // and size 16, "data" stands at 36 and the file needs at least 44 bytes.
    if (Tag(head, static_cast<size_t>(at), "data")) return format && at + 8 <= fileBytes;
    if (Tag(head, static_cast<size_t>(at), "fmt ")) format = at + 8 + size <= fileBytes;
    // An odd size is followed by a pad byte: size 17 moves on by 26.
    at += 8 + uint64_t{size} + (size & 1);
  }
  return at + 8 <= head.size();  // a head too long to walk: not cut short here
}

std::string ByAnswer(Result answer) {
  switch (answer) {
    case host::ErrFileNotFound: return "no such file";
    case host::ErrAccessDenied: return "cannot read: permission denied";
    case ErrCodecLibrary: return "the codec library cannot be used";
    case ErrBadFormat: return "not a sound file the codec library knows";
    case ErrEndOfData: return "its header is incomplete";
    case ErrOutOfMemory: return "out of memory";
    default: return "the module refused it";
  }
}

}  // namespace

std::string InputProblem(const std::string& path, Result answer) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Asked before opening, because on some systems fopen succeeds on a folder and only the read
  // fails.
  if (std::filesystem::is_directory(status)) return "is a folder";
  if (!std::filesystem::exists(status)) return "no such file";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::string("cannot read: ") + std::strerror(errno);
  std::vector<uint8_t> head(1 << 16);
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  const uint64_t bytes = std::filesystem::file_size(path, error);
  if (error) return ByAnswer(answer);
  // Must come before StartsLikeRiff, which accepts an empty head because no byte disagrees.
  if (bytes == 0) return "is empty";
  if (!StartsLikeRiff(head)) return "not a RIFF/WAVE file";
  // Fewer than 12 bytes that agree so far, such as a lone "RIFF", count as a header cut short.
  if (head.size() < 12 || !HeaderComplete(head, bytes))
    return "the header ends after " + std::to_string(bytes) + " bytes";
  if (answer == ErrBadFormat)
    if (const auto format = codec::ReadHeadFormat(head))
      return "its format tag " + HexText(format->formatTag, 4) + " is not a codec of the codec library";
  return ByAnswer(answer);
}

}  // namespace zel::tool
