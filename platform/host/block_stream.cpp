#include "platform/host/block_stream.h"

#include <cstring>

#include "platform/host/host.h"

namespace zel::host {

BlockStream::BlockStream(Host& host, SharedBlock block, Rules rules)
    : StreamBase(host, rules.handle != 0 ? "HandleStream" : "HostStream"),
      block_(std::move(block)),
      rules_(rules) {}

BlockStream::~BlockStream() {
  if (rules_.ownsHandle && HandleOpen()) TheHost().Handles().Free(rules_.handle);
}

// The block itself is compared, not just the number, so a handle number
// handed out again after wrapping round is not taken for this one.
bool BlockStream::HandleOpen() const {
  return TheHost().Handles().Holds(rules_.handle, block_.get());
}

Result BlockStream::CheckUsable(const Operation& operation) {
  if (rules_.handle == 0 || HandleOpen()) return 0;
  TheHost().books.Error(std::string(operation.Name()) + " on " + Kind() + "#" +
                        std::to_string(Serial()) + " after FreeHandle of its handle " +
                        std::to_string(rules_.handle));
  return ErrInvalidHandle;
}

Result BlockStream::DoOpen(uint32_t mode, uint32_t) {
  if (mode == 2 && rules_.truncateOnCreate) block_->bytes.clear();
  return 0;
}

Result BlockStream::DoRead(uint8_t* buffer, uint32_t count, uint32_t* read) {
  if (!rules_.readable) return ErrAccessDenied;
  const BlockBytes& bytes = block_->bytes;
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
  BlockBytes& bytes = block_->bytes;
  // A handle that may not grow takes what fits and answers the short count.
  if (rules_.handle != 0 && TheHost().faults.HandlesFixed()) {
    const size_t room = block_->capacity > position_ ? block_->capacity - position_ : 0;
    if (count > room) count = static_cast<uint32_t>(room);
  }
  size_t end = static_cast<size_t>(position_) + count;
  if (end > bytes.size()) bytes.resize(end, 0);  // a gap left by a seek reads as zero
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
