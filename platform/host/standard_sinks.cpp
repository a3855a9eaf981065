#include "platform/host/standard_sinks.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/codec/utf8_path.h"
#include "platform/host/file_failure.h"
#include "platform/host/host_results.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#define ZEL_FILENO _fileno
#define ZEL_WRITE _write
#else
#include <unistd.h>
#define ZEL_FILENO fileno
#define ZEL_WRITE ::write
#endif

namespace zel::host {

Result MemorySink::Put(const uint8_t* bytes, size_t count) {
  try {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
  } catch (const std::bad_alloc&) {
    return ErrOutOfMemory;
  }
  return 0;
}

uint64_t Fnv1a64(const uint8_t* bytes, size_t count, uint64_t hash) {
  for (size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001B3u;
  }
  return hash;
}

Result ChecksumSink::Put(const uint8_t* bytes, size_t count) {
  hash_ = Fnv1a64(bytes, count, hash_);
  bytes_ += count;
  return 0;
}

namespace {

// A failure must be told from success: a cause with no code of its own is
// ErrHostFailure, the system's words saying which.
Result FailureCode(int error) {
  const Result code = FileFailureCode(error);
  return code != 0 ? code : ErrHostFailure;
}

}  // namespace

std::unique_ptr<FileSink> FileSink::Create(const std::string& path, Result* why,
                                           std::string* reason) {
  errno = 0;
  std::FILE* file = codec::OpenFile(path, "wb");
  if (file == nullptr) {
    const int error = errno;
    if (why != nullptr) *why = FailureCode(error);
    if (reason != nullptr) *reason = std::strerror(error);
    return nullptr;
  }
  return std::unique_ptr<FileSink>(new FileSink(file, true));
}

std::unique_ptr<FileSink> FileSink::StandardOutput() {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  return std::make_unique<FileSink>(stdout);
}

FileSink::FileSink(std::FILE* file, bool owned)
    : buffer_(owned ? kBufferSize + kPageSize : 0),
      file_(file),
      owned_(owned) {
  // Only a file of our own, opened just now: stdio takes a buffer before the
  // first byte only, and must not keep ours after the sink has gone. The
  // buffer starts on a page, as the file does.
  if (file_ == nullptr || buffer_.empty()) return;
  const auto address = reinterpret_cast<uintptr_t>(buffer_.data());
  char* page = reinterpret_cast<char*>(buffer_.data()) + (kPageSize - address % kPageSize) % kPageSize;
  std::setvbuf(file_, page, _IOFBF, kBufferSize);
}

FileSink::~FileSink() {
  if (owned_ && file_ != nullptr) std::fclose(file_);
}

Result FileSink::Fail() {
  if (failure_ == 0) {
    failure_ = FailureCode(errno);
    reason_ = errno != 0 ? std::strerror(errno) : "the output refused the bytes";
  }
  return failure_;
}

Result FileSink::Put(const uint8_t* bytes, size_t count) {
  if (failure_ != 0) return failure_;
  if (file_ == nullptr) return Fail();
  errno = 0;
  if (count >= kDirectWrite) return PutDirect(bytes, count);
  const size_t written = std::fwrite(bytes, 1, count, file_);
  bytes_ += written;
  return written == count ? 0 : Fail();
}

// A block as large as this goes to the system from the caller's memory, not
// through stdio's buffer: one copy less, and the caller can place it where
// it agrees with the file offset.
Result FileSink::PutDirect(const uint8_t* bytes, size_t count) {
  if (std::fflush(file_) != 0) return Fail();
  const int descriptor = ZEL_FILENO(file_);
  while (count > 0) {
    const size_t n = count < (1u << 30) ? count : (1u << 30);
    const auto written = ZEL_WRITE(descriptor, bytes, static_cast<unsigned>(n));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return Fail();
    bytes += written;
    count -= static_cast<size_t>(written);
    bytes_ += static_cast<uint64_t>(written);
  }
  return 0;
}

Result FileSink::Flush() {
  if (failure_ != 0) return failure_;
  errno = 0;
  if (file_ == nullptr || std::fflush(file_) != 0) return Fail();
  return 0;
}

Result FileSink::Close() {
  Result r = Flush();
  if (owned_ && file_ != nullptr) {
    errno = 0;
    if (std::fclose(file_) != 0 && r == 0) r = Fail();
    file_ = nullptr;
  }
  return r;
}

}  // namespace zel::host
