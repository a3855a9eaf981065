#include "platform/host/stream_receptor.h"

#include <utility>

#include "platform/host/dictionary.h"
#include "platform/host/host.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

// The receptor's own work on the anchor it makes is no call of the module's,
// so it stays out of the journal; the fault plan still sees it.
class JournalPause {
 public:
  explicit JournalPause(Journal& journal) : journal_(journal), was_(journal.Enabled()) {
    journal_.Stop();
  }
  ~JournalPause() {
    // Restarts only a journal that was running, so one already stopped stays stopped.
    if (was_) journal_.Start();
  }
  JournalPause(const JournalPause&) = delete;
  JournalPause& operator=(const JournalPause&) = delete;

 private:
  Journal& journal_;
  bool was_;
};

}  // namespace

StreamReceptor::StreamReceptor(Host& host, Delivery choice, uint32_t readSize)
    : NegotiatingReceptor(host, "SoundStreamReceptor", IID_SoundStreamReceptor, choice),
      setStream_(Named("SetStream")),
      readSize_(readSize != 0 ? readSize : 1),
      memory_(std::make_shared<MemorySink>()),
      sink_(memory_) {}

void StreamReceptor::SetSink(std::shared_ptr<Sink> sink) {
  sink_ = sink ? std::move(sink) : memory_;
  // Swapping with an empty vector gives the storage back, which clear() need not do.
  if (!Logging()) std::vector<uint32_t>().swap(reads_);
}

const std::vector<uint8_t>& StreamReceptor::Bytes() const {
  static const std::vector<uint8_t> kNothing;
  return Logging() ? memory_->Bytes() : kNothing;
}

Result StreamReceptor::GoToStart(SoundStream* stream) {
  if (!startTime_ && !startFrame_) return 0;
  Ref<DictionaryObject> anchor;
  {
    JournalPause pause(TheHost().journal);
    anchor = Ref<DictionaryObject>::Adopt(new DictionaryObject(TheHost()));
    Result r;
    if (startTime_) {
      double seconds = *startTime_;
      r = anchor->Put(kTypeFloat64, &seconds, 8, "Anchor_TimeStart");
    } else {
      int32_t frame = *startFrame_;
      r = anchor->Put(kTypeInt32, &frame, 4, "Anchor_FrameStart");
    }
    // A status is a success, as the host's own objects answer it.
    if ((r & 0x80000000u) != 0) {
      anchor.Reset();
      return r;
    }
  }
  Result r = stream->GoToAnchor(anchor.Get());
  JournalPause pause(TheHost().journal);
  anchor.Reset();
  return (r & 0x80000000u) != 0 ? r : 0;
}

Result ZEL_CALL StreamReceptor::SetStream(SoundStream* stream) {
  return Guarded([&]() -> Result {
    return TheHost().Enter(setStream_).Run([&]() -> Result {
      if (stream == nullptr) return ErrInvalidArgument;
      ++streams_;
      if (keep_) {
        // Taken before the old reference is released, so being given the same stream twice cannot
        // destroy it in between.
        stream->AddRef();
        if (kept_ != nullptr) kept_->Release();
        kept_ = stream;
      }
      if (answer_) return *answer_;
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
    // Stops a stream that claims more than it was asked for from making the sink read past the
    // chunk.
    if (got > readSize_) got = readSize_;
    last_ = r;
    // Comes before the result is looked at, because a read may deliver bytes together with
    // ErrEndOfData. With a read size of 4, a 10-byte stream can give 4, 4 and 2 with that code, or
    // 4, 4, 2 and then 0.
    if (Result failed = sink_->Put(chunk.data(), got)) return failed;
    if (Logging()) reads_.push_back(got);
    byteCount_ += got;
    ++readCount_;
    if (r == ErrEndOfData) return 0;
    if (r != 0) return r;
    if (got == 0) return 0;
  }
}

StreamReceptor::~StreamReceptor() {
  if (kept_ != nullptr) kept_->Release();
}

void StreamReceptor::Clear() {
  if (kept_ != nullptr) kept_->Release();
  // Nulled so that the destructor does not release it again. The settings (start, keep, answer,
  // sink) survive Clear.
  kept_ = nullptr;
  memory_->Clear();
  reads_.clear();
  last_ = 0;
  streams_ = 0;
  byteCount_ = readCount_ = 0;
  ForgetNegotiation();
}

}  // namespace zel::host
