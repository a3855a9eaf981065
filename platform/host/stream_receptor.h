#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/host/negotiating_receptor.h"
#include "platform/host/sink.h"
#include "platform/host/standard_sinks.h"
#include <zel/module_interfaces.h>

namespace zel::host {

// A SoundStreamReceptor of the host: answers the negotiation as told, and
// when it is given the SoundStream reads it to the end at once, in reads of a
// chosen size, optionally after GoToAnchor, handing each read to its sink:
// its own memory unless told otherwise. It keeps no reference on the stream
// unless told to keep it, and can be told to answer SetStream with a chosen
// code without reading. The end is ErrEndOfData or a read of 0 bytes; any
// other failing read ends the reading and is SetStream's result, and so is a
// failing sink's.
class StreamReceptor final : public NegotiatingReceptor<SoundStreamReceptor> {
 public:
  StreamReceptor(Host& host, Delivery choice, uint32_t readSize);
  ~StreamReceptor() override;

  // Before reading, go to this anchor ("Anchor_TimeStart" or "Anchor_FrameStart").
  void StartAtTime(double seconds) { startTime_ = seconds; }
  void StartAtFrame(int32_t frame) { startFrame_ = frame; }

  // SetStream keeps a reference on the stream it is given (the last one),
  // until the receptor goes or Clear.
  void KeepStream() { keep_ = true; }
  SoundStream* Kept() const { return kept_; }
  // SetStream answers this code at once instead of reading.
  void AnswerWith(Result code) { answer_ = code; }
  // SetStream reads again, as it does unless told to answer a code.
  void ReadWhenHanded() { answer_.reset(); }
  // Reads the stream to the end as SetStream does, into the same sink.
  Result ReadAll(SoundStream* stream) { return ReadToEnd(stream); }

  // Sends what follows to this sink instead; null goes back to memory. With
  // any other sink the receptor keeps only the totals, so reading a long
  // stream costs no more memory than one read.
  void SetSink(std::shared_ptr<Sink> sink);

  Result ZEL_CALL SetStream(SoundStream* stream) override;

  // What the receptor's own memory collected; empty with another sink.
  const std::vector<uint8_t>& Bytes() const;
  // The count of every read, in order (kept while the receptor collects in
  // its own memory), and the result of the read that ended the reading.
  const std::vector<uint32_t>& Reads() const { return reads_; }
  Result LastResult() const { return last_; }
  uint32_t Streams() const { return streams_; }
  // Bytes and reads handed to the sink, whichever it is.
  uint64_t ByteCount() const { return byteCount_; }
  uint64_t ReadCount() const { return readCount_; }
  void Clear();

 private:
  bool Logging() const { return sink_.get() == memory_.get(); }
  Result GoToStart(SoundStream* stream);
  Result ReadToEnd(SoundStream* stream);

  Operation setStream_;
  uint32_t readSize_;
  std::optional<double> startTime_;
  std::optional<int32_t> startFrame_;
  bool keep_ = false;
  SoundStream* kept_ = nullptr;
  std::optional<Result> answer_;
  std::shared_ptr<MemorySink> memory_;
  std::shared_ptr<Sink> sink_;
  std::vector<uint32_t> reads_;
  Result last_ = 0;
  uint32_t streams_ = 0;
  uint64_t byteCount_ = 0;
  uint64_t readCount_ = 0;
};

}  // namespace zel::host
