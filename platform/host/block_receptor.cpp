#include "platform/host/block_receptor.h"

#include "platform/host/host.h"
#include "plugin/module/identifiers.h"

namespace zel::host {

BlockReceptor::BlockReceptor(Host& host, Delivery choice, uint32_t bufferSize)
    : NegotiatingReceptor(host, "SoundReceptor", IID_SoundReceptor, choice),
      getBuffer_(Named("GetBuffer")),
      putBuffer_(Named("PutBuffer")),
      buffer_(bufferSize) {}

Result ZEL_CALL BlockReceptor::GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) {
  return Guarded([&]() -> Result {
    return TheHost().Enter(getBuffer_, sizeHint).Run([&]() -> Result {
      if (buffer == nullptr || capacity == nullptr) return ErrInvalidArgument;
      if (lent_) TheHost().books.Error("SoundReceptor.GetBuffer while its buffer is lent");
      hints_.push_back(sizeHint);
      lent_ = true;
      *buffer = buffer_.data();
      *capacity = static_cast<uint32_t>(buffer_.size());
      return 0;
    });
  });
}

Result ZEL_CALL BlockReceptor::PutBuffer(void* buffer, uint32_t count) {
  return Guarded([&]() -> Result {
    return TheHost().Enter(putBuffer_, count).Run([&]() -> Result {
      if (!lent_ || buffer != buffer_.data() || count > buffer_.size()) {
        TheHost().books.Error("SoundReceptor.PutBuffer of a buffer it did not lend");
        return ErrInvalidArgument;
      }
      lent_ = false;
      bytes_.insert(bytes_.end(), buffer_.begin(), buffer_.begin() + count);
      blocks_.push_back(count);
      return 0;
    });
  });
}

void BlockReceptor::Clear() {
  bytes_.clear();
  blocks_.clear();
  hints_.clear();
  ForgetNegotiation();
}

}  // namespace zel::host
