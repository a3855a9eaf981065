/*
 * Creates files that must not exist yet, names temporary ones and maps the errno of a failed open
 * to a host result code. The process id and attempt number in a name let a caller try another when
 * CreateNewFile finds one taken.
 */
#include "new_file.h"

#include <cerrno>
#include <filesystem>

#include "platform/host/host_results.h"
#include "process_id.h"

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
  const int fd = _open(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "w+b");
  if (file == nullptr) _close(fd);
#else
  const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) close(fd);
#endif
  // O_EXCL means this call made the file, so removing it when no stream could be opened on it
  // cannot delete somebody else's.
  if (file == nullptr) std::remove(path.c_str());
  return file;
}

Result OpenFailureCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return host::ErrFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return host::ErrAccessDenied;
    case ENOSPC:
#if defined(EDQUOT)
    case EDQUOT:
#endif
      return host::ErrWriteFault;
    // 0 means that no code fits the cause, not that the open succeeded.
    default:
      return 0;
  }
}

std::string TemporaryNameIn(const std::string& folder, int attempt) {
  const std::string name = ".zelhost-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt) + ".part";
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace zel::tool
