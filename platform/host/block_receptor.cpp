#include "platform/host/block_receptor.h"

#include "platform/host/host.h"
#include "plugin/module/identifiers.h"

namespace zel::host {

BlockReceptor::BlockReceptor(Host& host, Delivery choice, uint32_t bufferSize)
    : HostObject(host, "SoundReceptor", IID_SoundReceptor), buffer_(bufferSize) {
  negotiation_.choice = choice;
}

Result ZEL_CALL BlockReceptor::SetOutputStream(HostStream*) {
  return Guarded([&]() { return TheHost().Enter("SoundReceptor.SetOutputStream", ""); });
}

Result ZEL_CALL BlockReceptor::ReservedOperation(uint32_t value) {
  return Guarded([&]() { return TheHost().Enter("SoundReceptor.ReservedOperation", "", value); });
}

Result ZEL_CALL BlockReceptor::NegotiateFormat(uint32_t rateCount, const uint32_t* rates, uint32_t,
                                               uint32_t depthCount, const uint32_t* depths,
                                               uint32_t formatCount, Guid* formats,
                                               uint32_t decoderCount, Guid* decoders) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("SoundReceptor.NegotiateFormat", "", rateCount, depthCount,
                                       formatCount, decoderCount))
      return fault;
    negotiation_.Answer(rateCount, rates, depthCount, depths, formatCount, formats, decoderCount,
                        decoders);
    return 0;
  });
}

Result ZEL_CALL BlockReceptor::SetDescription(SoundDescription* description) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("SoundReceptor.SetDescription", "")) return fault;
    negotiation_.Describe(description);
    return description ? 0 : ErrInvalidArgument;
  });
}

Result ZEL_CALL BlockReceptor::GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("SoundReceptor.GetBuffer", "", sizeHint)) return fault;
    if (buffer == nullptr || capacity == nullptr) return ErrInvalidArgument;
    if (lent_) TheHost().books.Error("SoundReceptor.GetBuffer while its buffer is lent");
    hints_.push_back(sizeHint);
    lent_ = true;
    *buffer = buffer_.data();
    *capacity = static_cast<uint32_t>(buffer_.size());
    return 0;
  });
}

Result ZEL_CALL BlockReceptor::PutBuffer(void* buffer, uint32_t count) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("SoundReceptor.PutBuffer", "", count)) return fault;
    if (!lent_ || buffer != buffer_.data() || count > buffer_.size()) {
      TheHost().books.Error("SoundReceptor.PutBuffer of a buffer it did not lend");
      return ErrInvalidArgument;
    }
    lent_ = false;
    bytes_.insert(bytes_.end(), buffer_.begin(), buffer_.begin() + count);
    blocks_.push_back(count);
    return 0;
  });
}

void BlockReceptor::Clear() {
  bytes_.clear();
  blocks_.clear();
  hints_.clear();
  Delivery choice = negotiation_.choice;
  negotiation_ = Negotiation();
  negotiation_.choice = choice;
}

}  // namespace zel::host
