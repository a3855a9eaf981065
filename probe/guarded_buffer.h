#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::probe {

// A buffer of the probe's that stands for one of the host's while the module
// writes into it, with guard bytes on each side, as zelhost validate lends
// them: a guard byte found changed is a write outside the buffer.
class GuardedBuffer {
 public:
  // The probe's buffer of capacity bytes for the host's; with copyIn the
  // host's bytes are copied in first.
  void* Lend(void* host, uint32_t capacity, bool copyIn);
  void* Lent() const { return host_ != nullptr ? shadow_.data() + kGuardBytes : nullptr; }
  bool Out() const { return host_ != nullptr; }
  // Copies count bytes (at most the capacity) into the host's buffer and gives
  // it back; false when a guard byte before (*before) or after it was written.
  bool Return(uint32_t count, bool* before);
  uint32_t Capacity() const { return capacity_; }
  void* Host() const { return host_; }

 private:
  static constexpr size_t kGuardBytes = 16;
  static uint8_t GuardByte(size_t at) { return static_cast<uint8_t>(0xA5 ^ (at * 29)); }

  mutable std::vector<uint8_t> shadow_;
  void* host_ = nullptr;
  uint32_t capacity_ = 0;
};

}  // namespace zel::probe
