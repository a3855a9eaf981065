#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host/negotiating_receptor.h"
#include "plugin/module/module_interfaces.h"

namespace zel::host {

// A SoundStreamReceptor of the host: answers the negotiation as told, and
// when it is given the SoundStream reads it to the end at once, in reads of a
// chosen size, optionally after GoToAnchor. It keeps no reference on the
// stream. The end is ErrEndOfData or a read of 0 bytes; any other failing
// read ends the reading and is SetStream's result.
class StreamReceptor final : public NegotiatingReceptor<SoundStreamReceptor> {
 public:
  StreamReceptor(Host& host, Delivery choice, uint32_t readSize);

  // Before reading, go to this anchor ("Anchor_TimeStart" or "Anchor_FrameStart").
  void StartAtTime(double seconds) { startTime_ = seconds; }
  void StartAtFrame(int32_t frame) { startFrame_ = frame; }

  Result ZEL_CALL SetStream(SoundStream* stream) override;

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // The count of every read, in order, and the result that ended the reading.
  const std::vector<uint32_t>& Reads() const { return reads_; }
  Result LastResult() const { return last_; }
  uint32_t Streams() const { return streams_; }
  void Clear();

 private:
  Result GoToStart(SoundStream* stream);
  Result ReadToEnd(SoundStream* stream);

  Operation setStream_;
  uint32_t readSize_;
  std::optional<double> startTime_;
  std::optional<int32_t> startFrame_;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> reads_;
  Result last_ = 0;
  uint32_t streams_ = 0;
};

}  // namespace zel::host
