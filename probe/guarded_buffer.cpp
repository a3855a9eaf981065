/*
 * Swaps a host buffer for a guarded shadow in Lend, then in Return checks the guards and copies
 * the bytes back.
 */
#include "probe/guarded_buffer.h"

#include <cstring>

namespace zel::probe {

void* GuardedBuffer::Lend(void* host, uint32_t capacity, bool copyIn) {
  host_ = host;
  capacity_ = capacity;
  if (host == nullptr) return nullptr;
  // For a capacity of 100 the shadow is 132 bytes: guards at 0 to 15 and 116 to 131, the module's
  // bytes at 16 to 115.
  shadow_.resize(size_t{capacity} + 2 * kGuardBytes);
  for (size_t at = 0; at < kGuardBytes; ++at) {
    shadow_[at] = GuardByte(at);
    shadow_[kGuardBytes + capacity + at] = GuardByte(at);
  }
  if (copyIn) std::memcpy(shadow_.data() + kGuardBytes, host, capacity);
  return shadow_.data() + kGuardBytes;
}

bool GuardedBuffer::Return(uint32_t count, bool* before) {
  if (host_ == nullptr) return true;
  bool intact = true;
  for (size_t at = 0; at < kGuardBytes && intact; ++at) {
    *before = shadow_[at] != GuardByte(at);
    intact = !*before && shadow_[kGuardBytes + capacity_ + at] == GuardByte(at);
  }
  std::memcpy(host_, shadow_.data() + kGuardBytes, count < capacity_ ? count : capacity_);
  // Out() and Lent() go by host_, so clearing it ends the loan.
  host_ = nullptr;
  return intact;
}

}  // namespace zel::probe
