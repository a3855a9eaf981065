/*
 * Keeps file names in UTF-8 on every system: converts them to and from filesystem paths, opens
 * files by them, and asks an open file's length.
 */
#include "platform/codec/utf8_path.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <sys/stat.h>
#endif

namespace zel::codec {

std::filesystem::path PathOf(const std::string& utf8) {
  // The char8_t string tells path that the bytes are UTF-8; plain chars would be read in the
  // system's narrow encoding.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::FILE* OpenFile(const std::string& utf8, const char* mode) {
#if defined(_WIN32)
  // Widens byte by byte, which suits mode strings as they are ASCII.
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(PathOf(utf8).c_str(), wideMode.c_str());
#else
  return std::fopen(utf8.c_str(), mode);
#endif
}

uint64_t LengthOf(std::FILE* file) {
#if defined(_WIN32)
  const __int64 length = _filelengthi64(_fileno(file));
  return length < 0 ? 0 : static_cast<uint64_t>(length);
#else
  struct stat status;
  return fstat(fileno(file), &status) != 0 || status.st_size < 0 ? 0 : static_cast<uint64_t>(status.st_size);
#endif
}

}  // namespace zel::codec
