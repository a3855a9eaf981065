#include "platform/host/file_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/codec/utf8_path.h"
#include "platform/host/file_failure.h"
#include "platform/host/host.h"

namespace zel::host {

namespace {

constexpr size_t BufferSize = 1 << 20;
// The buffer starts on a page boundary and is filled from page boundaries
// of the file, so the system copies between memory and file offsets that
// agree: on some machines a read or write whose addresses disagree modulo
// the cache line runs at half the speed.
constexpr size_t PageSize = 4096;

int SeekFile(std::FILE* file, uint64_t position) {
#if defined(_WIN32)
  return _fseeki64(file, static_cast<__int64>(position), SEEK_SET);
#else
  return fseeko(file, static_cast<off_t>(position), SEEK_SET);
#endif
}

}  // namespace

FileStream::FileStream(Host& host, std::string path, Direction direction)
    : StreamBase(host, "HostStream"), path_(std::move(path)), direction_(direction) {}

FileStream::~FileStream() {
  if (file_ != nullptr) DoClose();
}

Result FileStream::DoOpen(uint32_t, uint32_t) {
  file_ = codec::OpenFile(path_, direction_ == Direction::Read ? "rb" : "wb");
  if (file_ == nullptr) {
    // A file there that may not be read is denied, not missing.
    if (direction_ != Direction::Read) return ErrAccessDenied;
    return FileFailureCode(errno) == ErrAccessDenied ? ErrAccessDenied : ErrFileNotFound;
  }
  // The stream buffers for itself; a second buffer in stdio would copy twice.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_ = PooledBuffer(BufferSize + PageSize);
  if (buffer_.empty()) {
    std::fclose(file_);
    file_ = nullptr;
    return ErrOutOfMemory;
  }
  const auto address = reinterpret_cast<uintptr_t>(buffer_.data());
  window_ = buffer_.data() + ((PageSize - address % PageSize) % PageSize);
  bufferStart_ = bufferLength_ = 0;
  // Asked without a seek: the stream stays at byte 0.
  const uint64_t length = direction_ == Direction::Read ? codec::LengthOf(file_) : 0;
  size_ = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
  filePosition_ = 0;
  return 0;
}

Result FileStream::DoClose() {
  Result r = WritePending();
  if (std::fclose(file_) != 0 && r == 0) r = ErrAccessDenied;
  file_ = nullptr;
  buffer_.reset();
  window_ = nullptr;
  return r;
}

bool FileStream::PlaceAt(uint64_t position) {
  if (filePosition_ == position) return true;
  if (SeekFile(file_, position) != 0) {
    filePosition_ = UINT64_MAX;
    return false;
  }
  filePosition_ = position;
  return true;
}

Result FileStream::DoRead(uint8_t* buffer, uint32_t count, uint32_t* read) {
  if (direction_ != Direction::Read) return ErrAccessDenied;
  uint32_t done = 0;
  while (done < count && position_ < size_) {
    uint32_t want = count - done;
    if (position_ >= bufferStart_ && position_ - bufferStart_ < bufferLength_) {
      uint32_t offset = position_ - bufferStart_;
      uint32_t n = bufferLength_ - offset < want ? bufferLength_ - offset : want;
      std::memcpy(buffer + done, window_ + offset, n);
      done += n;
      position_ += n;
      continue;
    }
    const uint32_t start = position_ - position_ % PageSize;
    if (!PlaceAt(start)) return ErrAccessDenied;
    // No more than the file held at Open: stdio asks the system again when a
    // read comes back short, and the end need not be found by a read of none.
    const size_t got = std::fread(window_, 1, std::min<size_t>(BufferSize, size_ - start), file_);
    filePosition_ += got;
    bufferStart_ = start;
    bufferLength_ = static_cast<uint32_t>(got);
    if (got <= position_ - start) break;  // the file is shorter than it was at Open
  }
  *read = done;
  return 0;
}

Result FileStream::WritePending() {
  if (direction_ != Direction::Write || bufferLength_ == 0) return 0;
  if (!PlaceAt(bufferStart_)) return ErrAccessDenied;
  size_t put = std::fwrite(window_, 1, bufferLength_, file_);
  filePosition_ += put;
  bool complete = put == bufferLength_;
  bufferLength_ = 0;
  return complete ? 0 : ErrAccessDenied;
}

Result FileStream::DoWrite(const uint8_t* buffer, uint32_t count, uint32_t* written) {
  if (direction_ != Direction::Write) return ErrAccessDenied;
  bool continues = bufferLength_ != 0 && position_ == bufferStart_ + bufferLength_;
  if (!continues || bufferLength_ + static_cast<size_t>(count) > BufferSize)
    if (Result r = WritePending()) return r;
  if (count >= BufferSize) {
    if (!PlaceAt(position_)) return ErrAccessDenied;
    size_t put = std::fwrite(buffer, 1, count, file_);
    filePosition_ += put;
    *written = static_cast<uint32_t>(put);
    position_ += static_cast<uint32_t>(put);
    if (position_ > size_) size_ = position_;
    return put == count ? 0 : ErrAccessDenied;
  }
  if (bufferLength_ == 0) bufferStart_ = position_;
  std::memcpy(window_ + bufferLength_, buffer, count);
  bufferLength_ += count;
  position_ += count;
  if (position_ > size_) size_ = position_;
  *written = count;
  return 0;
}

Result FileStream::DoSize(uint32_t* size) {
  *size = size_;
  return 0;
}

Result FileStream::DoFlush() {
  if (Result r = WritePending()) return r;
  return std::fflush(file_) == 0 ? 0 : ErrAccessDenied;
}

}  // namespace zel::host
