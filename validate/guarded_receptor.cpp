#include "guarded_receptor.h"

#include <cstddef>

#include "platform/host/host.h"
#include <zel/identifiers.h>

namespace zel::validate {
namespace {

uint8_t GuardByte(size_t at) { return static_cast<uint8_t>(0xA5 ^ (at * 29)); }

}  // namespace

GuardedReceptor::GuardedReceptor(host::Host& host, host::Delivery choice, uint32_t bufferSize)
    : NegotiatingReceptor(host, "SoundReceptor", IID_SoundReceptor, choice),
      getBuffer_(Named("GetBuffer")),
      putBuffer_(Named("PutBuffer")),
      bufferSize_(bufferSize),
      memory_(size_t{bufferSize} + 2 * kGuardBytes) {
  for (size_t at = 0; at < memory_.size(); ++at) memory_[at] = GuardByte(at);
}

GuardedReceptor::~GuardedReceptor() = default;

void GuardedReceptor::Clear() {
  bytes_.clear();
  blocks_.clear();
  hints_.clear();
  ForgetNegotiation();
}

void GuardedReceptor::LookAtGuards() {
  if (!damage_.empty()) return;
  const size_t end = kGuardBytes + bufferSize_;
  for (size_t at = 0; at < memory_.size(); ++at) {
    if (at == kGuardBytes) at = end;
    if (at >= memory_.size()) break;
    if (memory_[at] != GuardByte(at)) {
      // Signed and pointer-wide: long is 32 bits on 64-bit Windows.
      const std::ptrdiff_t offset = at < kGuardBytes
                                        ? static_cast<std::ptrdiff_t>(at) - static_cast<std::ptrdiff_t>(kGuardBytes)
                                        : static_cast<std::ptrdiff_t>(at - kGuardBytes);
      damage_ = "a byte at offset " + std::to_string(offset) + " of a lent buffer of " +
                std::to_string(bufferSize_) + " bytes was written (block " +
                std::to_string(blocks_.size() + 1) + ")";
      return;
    }
  }
}

Result ZEL_CALL GuardedReceptor::GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) {
  return host::Guarded([&]() -> Result {
    const host::Verdict verdict = TheHost().Enter(getBuffer_, sizeHint);
    const Result r = verdict.Run([&]() -> Result {
      if (buffer == nullptr || capacity == nullptr) return host::ErrInvalidArgument;
      if (lent_ && misuse_.empty()) misuse_ = "GetBuffer while the buffer was still lent";
      hints_.push_back(sizeHint);
      lent_ = true;
      *buffer = memory_.data() + kGuardBytes;
      *capacity = bufferSize_;
      return 0;
    });
    // A failure lends nothing, even one planned for after the work.
    if (verdict.FailsAfter() && buffer != nullptr && capacity != nullptr) {
      lent_ = false;
      *buffer = nullptr;
      *capacity = 0;
    }
    return r;
  });
}

Result ZEL_CALL GuardedReceptor::PutBuffer(void* buffer, uint32_t count) {
  return host::Guarded([&]() -> Result {
    // The guards are looked at whatever the fault plan answers.
    LookAtGuards();
    const bool lent = std::exchange(lent_, false);
    return TheHost().Enter(putBuffer_, count).Run([&]() -> Result {
      if (!lent || buffer != memory_.data() + kGuardBytes || count > bufferSize_) {
        if (misuse_.empty())
          misuse_ = !lent ? "PutBuffer without a buffer lent"
                          : buffer != memory_.data() + kGuardBytes
                              ? "PutBuffer of a buffer that was not lent"
                              : "PutBuffer of " + std::to_string(count) + " bytes into a buffer of " +
                                    std::to_string(bufferSize_);
        return host::ErrInvalidArgument;
      }
      const uint8_t* from = memory_.data() + kGuardBytes;
      bytes_.insert(bytes_.end(), from, from + count);
      blocks_.push_back(count);
      return 0;
    });
  });
}

}  // namespace zel::validate
