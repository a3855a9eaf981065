#include "platform/host/stream_receptor.h"

#include "platform/host/dictionary.h"
#include "platform/host/host.h"
#include "plugin/module/identifiers.h"

namespace zel::host {

StreamReceptor::StreamReceptor(Host& host, Delivery choice, uint32_t readSize)
    : NegotiatingReceptor(host, "SoundStreamReceptor", IID_SoundStreamReceptor, choice),
      setStream_(Named("SetStream")),
      readSize_(readSize != 0 ? readSize : 1) {}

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
    return TheHost().Enter(setStream_).Run([&]() -> Result {
      if (stream == nullptr) return ErrInvalidArgument;
      ++streams_;
      if (Result r = GoToStart(stream)) return last_ = r;
      return ReadToEnd(stream);
    });
  });
}

Result StreamReceptor::ReadToEnd(SoundStream* stream) {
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
}

void StreamReceptor::Clear() {
  bytes_.clear();
  reads_.clear();
  last_ = 0;
  streams_ = 0;
  ForgetNegotiation();
}

}  // namespace zel::host
