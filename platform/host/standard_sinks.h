#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/buffer_pool.h"
#include "platform/host/sink.h"

namespace zel::host {

// Keeps every byte, as the receptors always did; the default sink.
class MemorySink final : public Sink {
 public:
  Result Put(const uint8_t* bytes, size_t count) override;

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<uint8_t> bytes_;
};

// Counts the bytes and forgets them.
class NullSink final : public Sink {
 public:
  Result Put(const uint8_t*, size_t count) override {
    bytes_ += count;
    return 0;
  }
  uint64_t ByteCount() const { return bytes_; }

 private:
  uint64_t bytes_ = 0;
};

// FNV-1a, 64 bits, of a run of bytes continued from `hash`.
constexpr uint64_t kFnv1a64Start = 0xCBF29CE484222325u;
uint64_t Fnv1a64(const uint8_t* bytes, size_t count, uint64_t hash = kFnv1a64Start);

// A running FNV-1a 64 and the byte count: two deliveries compared without
// keeping either.
class ChecksumSink final : public Sink {
 public:
  Result Put(const uint8_t* bytes, size_t count) override;

  uint64_t Checksum() const { return hash_; }
  uint64_t ByteCount() const { return bytes_; }

 private:
  uint64_t hash_ = kFnv1a64Start;
  uint64_t bytes_ = 0;
};

// Writes to a stdio file: one the caller opened and keeps (standard output
// among them), or one it opens by its UTF-8 path and closes when it goes.
// Put writes through stdio's buffer; a short write fails the sink for good
// with the code of its cause (ErrWriteFault for a full disk, ErrAccessDenied
// for a file that may not be written, ErrHostFailure for any other), and the
// system's reason stays in Reason().
class FileSink final : public Sink {
 public:
  explicit FileSink(std::FILE* file) : FileSink(file, false) {}
  // Creates or empties the file at the path; null when it cannot be opened,
  // with the failure in *why (ErrFileNotFound for a missing folder,
  // ErrAccessDenied for a file or folder that may not be written,
  // ErrWriteFault for a full disk, ErrHostFailure otherwise) and the
  // system's reason in *reason.
  static std::unique_ptr<FileSink> Create(const std::string& path, Result* why,
                                          std::string* reason = nullptr);
  // Standard output in binary mode: no newline translation on Windows.
  static std::unique_ptr<FileSink> StandardOutput();
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Puts of at least this many bytes are written straight from the caller's
  // memory (after what stdio holds), for callers that stage large blocks.
  static constexpr size_t kDirectWrite = 256 * 1024;

  Result Put(const uint8_t* bytes, size_t count) override;
  Result Flush() override;
  // Flushes and, for a file the sink opened, closes it; the first failure.
  Result Close();

  std::FILE* File() const { return file_; }
  uint64_t ByteCount() const { return bytes_; }
  Result Failure() const { return failure_; }
  const std::string& Reason() const { return reason_; }

 private:
  FileSink(std::FILE* file, bool owned);
  Result Fail();
  Result PutDirect(const uint8_t* bytes, size_t count);

  // Large writes to a file of its own: a megabyte goes to the system at a
  // time, always from the start of the buffer, so memory and file offsets
  // stay in step.
  static constexpr size_t kBufferSize = 1 << 20;
  static constexpr size_t kPageSize = 4096;
  PooledBuffer buffer_;

  std::FILE* file_;
  bool owned_ = false;
  uint64_t bytes_ = 0;
  Result failure_ = 0;
  std::string reason_;
};

}  // namespace zel::host
