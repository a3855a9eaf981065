#include "platform/host/block_stream.h"

#include <cstring>

#include "platform/host/host.h"

namespace zel::host {

BlockStream::BlockStream(Host& host, SharedBlock block, Rules rules)
    : StreamBase(host, "HostStream"), block_(std::move(block)), rules_(rules) {}

BlockStream::~BlockStream() {
  if (rules_.ownedHandle != 0 && TheHost().Handles().Find(rules_.ownedHandle) != nullptr)
    TheHost().Handles().Free(rules_.ownedHandle);
}

Result BlockStream::DoOpen(uint32_t mode, uint32_t) {
  if (mode == 2 && rules_.truncateOnCreate) block_->bytes.clear();
  return 0;
}

Result BlockStream::DoRead(uint8_t* buffer, uint32_t count, uint32_t* read) {
  if (!rules_.readable) return ErrAccessDenied;
  const std::vector<uint8_t>& bytes = block_->bytes;
  if (position_ >= bytes.size()) return 0;
  size_t left = bytes.size() - position_;
  uint32_t n = left < count ? static_cast<uint32_t>(left) : count;
  if (n != 0) std::memcpy(buffer, bytes.data() + position_, n);
  position_ += n;
  *read = n;
  return 0;
}

Result BlockStream::DoWrite(const uint8_t* buffer, uint32_t count, uint32_t* written) {
  if (!rules_.writable) return ErrAccessDenied;
  std::vector<uint8_t>& bytes = block_->bytes;
  size_t end = static_cast<size_t>(position_) + count;
  if (end > bytes.size()) bytes.resize(end);
  if (count != 0) std::memcpy(bytes.data() + position_, buffer, count);
  position_ += count;
  *written = count;
  return 0;
}

Result BlockStream::DoSize(uint32_t* size) {
  size_t n = block_->bytes.size();
  *size = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
  return 0;
}

}  // namespace zel::host
