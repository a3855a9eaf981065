#include "tools/zelhost/output/new_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/host/file_failure.h"
#include "tools/zelhost/output/process_id.h"
#include "platform/codec/utf8_path.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace zel::tool {

std::FILE* CreateNewFile(const std::string& path) {
#if defined(_WIN32)
  const int fd = _wopen(codec::PathOf(path).c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "w+b");
  if (file == nullptr) {
    _close(fd);
    _wremove(codec::PathOf(path).c_str());
  }
  return file;
#else
  // O_CREAT | O_EXCL | O_CLOEXEC, in one call: fdopen would ask the system
  // for the descriptor's flags again.
  return std::fopen(path.c_str(), "w+bxe");
#endif
}

Result OpenFailureCode(int error) { return host::FileFailureCode(error); }

std::string TemporaryNameIn(const std::string& folder, const std::string& name, int attempt) {
  constexpr size_t kNameBytes = 40;
  size_t cut = std::min(name.size(), kNameBytes);
  while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  // Built by appending: GCC 12 at -O3 warns, falsely, on "." + a temporary.
  std::string temporary(1, '.');
  temporary.append(name, 0, cut);
  temporary += ".zelhost-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt) + ".part";
  return codec::Utf8Of(codec::PathOf(folder) / temporary);
}

}  // namespace zel::tool
