#pragma once

// Pushes as a host makes them, with what a host may rely on checked: a Push
// answers 0, ErrMoreData, a failure, or what SetStream answered; never
// another status, which a COM host takes for success. Block deliveries are
// pushed with a bound, so one that never ends is a finding, not a hang.
#include <cstdint>

#include "fuzz/linked_host.h"
#include "platform/host/block_receptor.h"
#include "platform/host/ref.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace zel::fuzz {

// Far more Pushes than any input of the fuzzer's length can need (2 KiB
// of file, decoded fourfold, one byte a block), few enough to end in time.
constexpr uint32_t kMostPushes = 1u << 16;

inline bool Failed(Result r) { return (r & 0x80000000u) != 0; }

// A stream receptor seen through a front that remembers what SetStream
// answered; everything else is the host's receptor's.
class WatchedStreamReceptor final : public SoundStreamReceptor {
 public:
  explicit WatchedStreamReceptor(host::StreamReceptor* inner) : inner_(inner) {}

  Result ZEL_CALL QueryInterface(const Guid& id, void** object) override {
    return inner_->QueryInterface(id, object);
  }
  uint32_t ZEL_CALL AddRef() override { return inner_->AddRef(); }
  uint32_t ZEL_CALL Release() override { return inner_->Release(); }
  Result ZEL_CALL SetOutputStream(HostStream* stream) override {
    return inner_->SetOutputStream(stream);
  }
  Result ZEL_CALL ReservedOperation(uint32_t value) override {
    return inner_->ReservedOperation(value);
  }
  Result ZEL_CALL NegotiateFormat(uint32_t rateCount, const uint32_t* rates, uint32_t zero,
                                  uint32_t depthCount, const uint32_t* depths,
                                  uint32_t formatCount, Guid* formats, uint32_t decoderCount,
                                  Guid* decoders) override {
    return inner_->NegotiateFormat(rateCount, rates, zero, depthCount, depths, formatCount,
                                   formats, decoderCount, decoders);
  }
  Result ZEL_CALL SetDescription(SoundDescription* description) override {
    return inner_->SetDescription(description);
  }
  Result ZEL_CALL SetStream(SoundStream* stream) override {
    ++setStreams_;
    return answered_ = inner_->SetStream(stream);
  }

  uint32_t SetStreams() const { return setStreams_; }
  Result Answered() const { return answered_; }

 private:
  host::StreamReceptor* inner_;
  uint32_t setStreams_ = 0;
  Result answered_ = 0;
};

// One Push to the stream receptor.
inline Result PushStream(SoundReader* reader, WatchedStreamReceptor* receptor) {
  const uint32_t before = receptor->SetStreams();
  const Result r = reader->Push(receptor, IID_SoundStreamReceptor);
  if (r != 0 && !Failed(r))
    Check(receptor->SetStreams() != before && r == receptor->Answered(),
          "Push answered a status SetStream did not answer");
  return r;
}

// One Push to a block receptor, or to any receptor under another kind.
inline Result PushOnce(SoundReader* reader, Unknown* receptor, const Guid& kind) {
  const Result r = reader->Push(receptor, kind);
  Check(r == 0 || Failed(r), "Push to a block receptor answered a status");
  return r;
}

// Pushes into the block receptor while it answers ErrMoreData, at most
// limit times (0: until the end, within the bound); the last answer.
inline Result PushBlocks(SoundReader* reader, host::BlockReceptor* receptor, uint32_t limit = 0) {
  Result r;
  uint32_t pushes = 0;
  do {
    r = PushOnce(reader, receptor, IID_SoundReceptor);
    Check(++pushes < kMostPushes, "a block delivery that never ends");
  } while (r == ErrMoreData && (limit == 0 || pushes < limit));
  return r;
}

}  // namespace zel::fuzz
