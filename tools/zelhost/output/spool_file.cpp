/*
 * Holds a byte stream in a temporary file through stdio and later replays it into a sink. Put
 * appends; CopyTo flushes, rewinds and reads back in blocks of 1 MiB, so memory use does not grow
 * with the spool.
 */
#include "tools/zelhost/output/spool_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/zelhost/output/new_file.h"
#include "platform/codec/utf8_path.h"
#include "platform/host/host_results.h"
#include "tools/zelhost/output/process_id.h"
#include "tools/zelhost/output/temporary_files.h"

namespace zel::tool {

std::unique_ptr<SpoolFile> SpoolFile::Create(std::string* reason) {
  static std::atomic<int> count{0};
  const auto folder = codec::PathOf(SystemTemporaryFolder());
  std::FILE* file = nullptr;
  // The counter moves on with every attempt, so the attempt number is not needed to get a new name
  // after EEXIST.
  std::string path = MakeUnderFreshName(
      [&](int) {
        return codec::Utf8Of(folder / ("zelhost-" + std::to_string(ProcessId()) + "-" +
                                       std::to_string(count++) + ".spool"));
      },
      [&](const std::string& name) { return (file = CreateNewFile(name)) != nullptr; });
  if (file == nullptr) {
    *reason = "cannot make a temporary file in " + codec::Utf8Of(folder) + ": " + std::strerror(errno);
    return nullptr;
  }
#if !defined(_WIN32)
  // The open stream keeps the unlinked file's data alive; the emptied path tells the destructor
  // there is nothing left to remove.
  RemoveTemporary(path);
  path.clear();
#endif
  return std::unique_ptr<SpoolFile>(new SpoolFile(file, std::move(path)));
}

SpoolFile::~SpoolFile() {
  std::fclose(file_);
  if (!path_.empty()) RemoveTemporary(path_);
}

bool SpoolFile::Put(const uint8_t* bytes, size_t count) {
  return std::fwrite(bytes, 1, count, file_) == count;
}

Result SpoolFile::CopyTo(host::Sink& sink, std::string* reason) {
  errno = 0;
  // Bytes that Put left in the stdio buffer may fail only here, on a full disk for example.
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    *reason = std::strerror(errno);
    return host::ErrWriteFault;
  }
  std::vector<uint8_t> block(1 << 20);
  for (;;) {
    const size_t n = std::fread(block.data(), 1, block.size(), file_);
    if (n > 0)
      if (Result r = sink.Put(block.data(), n)) return r;
    // A short read means the end or an error; ferror below tells which.
    if (n < block.size()) break;
  }
  if (std::ferror(file_)) {
    *reason = "the temporary file cannot be read back";
    return host::ErrWriteFault;
  }
  return 0;
}

}  // namespace zel::tool
