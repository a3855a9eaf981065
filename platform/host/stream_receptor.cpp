#include "platform/host/stream_receptor.h"

#include "platform/host/dictionary.h"
#include "platform/host/host.h"
#include "plugin/module/identifiers.h"

namespace zel::host {

StreamReceptor::StreamReceptor(Host& host, Delivery choice, uint32_t readSize)
    : HostObject(host, "SoundStreamReceptor", IID_SoundStreamReceptor),
      readSize_(readSize != 0 ? readSize : 1) {
  negotiation_.choice = choice;
}

Result ZEL_CALL StreamReceptor::SetOutputStream(HostStream*) {
  return Guarded([&]() { return TheHost().Enter("SoundStreamReceptor.SetOutputStream", ""); });
}

Result ZEL_CALL StreamReceptor::ReservedOperation(uint32_t value) {
  return Guarded(
      [&]() { return TheHost().Enter("SoundStreamReceptor.ReservedOperation", "", value); });
}

Result ZEL_CALL StreamReceptor::NegotiateFormat(uint32_t rateCount, const uint32_t* rates,
                                                uint32_t, uint32_t depthCount,
                                                const uint32_t* depths, uint32_t formatCount,
                                                Guid* formats, uint32_t decoderCount,
                                                Guid* decoders) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("SoundStreamReceptor.NegotiateFormat", "", rateCount,
                                       depthCount, formatCount, decoderCount))
      return fault;
    negotiation_.Answer(rateCount, rates, depthCount, depths, formatCount, formats, decoderCount,
                        decoders);
    return 0;
  });
}

Result ZEL_CALL StreamReceptor::SetDescription(SoundDescription* description) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("SoundStreamReceptor.SetDescription", "")) return fault;
    negotiation_.Describe(description);
    return description ? 0 : ErrInvalidArgument;
  });
}

Result StreamReceptor::GoToStart(SoundStream* stream) {
  if (!startTime_ && !startFrame_) return 0;
  Ref<DictionaryObject> anchor = Ref<DictionaryObject>::Adopt(new DictionaryObject(TheHost()));
  if (startTime_) {
    double seconds = *startTime_;
    anchor->Put(kTypeFloat64, &seconds, 8, "Anchor_TimeStart");
  } else {
    int32_t frame = *startFrame_;
    anchor->Put(kTypeInt32, &frame, 4, "Anchor_FrameStart");
  }
  return stream->GoToAnchor(anchor.Get());
}

Result ZEL_CALL StreamReceptor::SetStream(SoundStream* stream) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("SoundStreamReceptor.SetStream", "")) return fault;
    if (stream == nullptr) return ErrInvalidArgument;
    ++streams_;
    if (Result r = GoToStart(stream)) return last_ = r;
    std::vector<uint8_t> chunk(readSize_);
    for (;;) {
      uint32_t got = 0;
      Result r = stream->Read(chunk.data(), readSize_, &got);
      if (got > readSize_) got = readSize_;
      bytes_.insert(bytes_.end(), chunk.begin(), chunk.begin() + got);
      reads_.push_back(got);
      last_ = r;
      if (r == ErrEndOfData) return 0;
      if (r != 0) return r;
      if (got == 0) return 0;
    }
  });
}

void StreamReceptor::Clear() {
  bytes_.clear();
  reads_.clear();
  last_ = 0;
  streams_ = 0;
  Delivery choice = negotiation_.choice;
  negotiation_ = Negotiation();
  negotiation_.choice = choice;
}

}  // namespace zel::host
