#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/host/standard_sinks.h"

namespace zel::tool {

// Bytes kept on disk until their size is known: what goes to a pipe after a
// header that must give that size first. The file lives in the system's
// temporary folder and is gone when the spool is (on POSIX systems from the
// moment it is opened, so nothing stays behind whatever ends the run).
class SpoolFile {
 public:
  // Null when no temporary file can be made, with the system's reason.
  static std::unique_ptr<SpoolFile> Create(std::string* reason);
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  bool Put(const uint8_t* bytes, size_t count);
  // Everything put, from the start, to the sink; its failure, or
  // ErrWriteFault when the spool cannot be read back (with the reason).
  Result CopyTo(host::Sink& sink, std::string* reason);

 private:
  SpoolFile(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}

  std::FILE* file_;
  std::string path_;  // still to remove at the end, where open files cannot be
};

}  // namespace zel::tool
