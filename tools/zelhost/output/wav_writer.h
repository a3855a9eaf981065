#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/buffer_pool.h"
#include "platform/host/sink.h"
#include "platform/host/standard_sinks.h"

namespace zel::tool {

// The form in which the receptor receives the sound, and so what turns it
// into a WAV file's: the host's 16-bit big-endian samples are swapped, its
// signed 8-bit samples get their zero line back at 128, and the bytes of the
// whole file go out as they come, with no header of their own.
enum class SampleForm { BigEndian16, Signed8, WholeFile };

// What the output will be, known once the receptor has the description.
struct WavLayout {
  SampleForm form = SampleForm::BigEndian16;
  uint16_t channels = 1;
  uint32_t sampleRate = 0;
  // The header's format tag and sample size: PCM of the form's size unless
  // the data is a codec's own bytes (A-law 6, mu-law 7, ...), which then
  // get the fmt chunk of 18 bytes and the fact chunk such files carry.
  uint16_t formatTag = 1;
  uint16_t bitsPerSample = 0;  // 0: the form's
  // The data size the description promises. A header that cannot be
  // rewritten at the end carries it, and the data is made to fit it.
  uint64_t expectedBytes = 0;
};

// A sink that writes a standard little-endian PCM WAV file of what it is
// given. The header goes out with the first bytes (or at Finish, when there
// are none), with the sizes the layout promises; on an output that can seek,
// Finish writes it again with the sizes that came. An output that cannot
// seek (a pipe) gets exactly the promised size: bytes beyond it are dropped
// and missing ones are silence, and Mismatch() says so afterwards.
class WavWriter final : public host::Sink {
 public:
  // The layout is asked for once, when the first bytes come or at Finish.
  WavWriter(host::FileSink& out, bool seekable, std::function<WavLayout()> layout);

  // Called with the count of data bytes taken after every Put that took some.
  void OnProgress(std::function<void(uint64_t)> observer) { observer_ = std::move(observer); }

  Result Put(const uint8_t* bytes, size_t count) override;
  // Completes the data (the last odd byte, the padding of a pipe) and the
  // header; the output's first failure, if any.
  Result Finish();

  uint64_t Received() const { return received_; }
  // The sound was more than the 4 GiB sizes of a WAV header can count.
  bool TooLarge() const { return tooLarge_; }
  // What in the layout a WAV header cannot carry (a sample rate of 0, no
  // channel), found before anything was written; empty when all is well.
  const std::string& Refusal() const { return refusal_; }
  // The bytes received differ from what a pipe's header promised.
  bool Mismatch() const {
    return laidOut_ && !seekable_ && layout_.form != SampleForm::WholeFile &&
           received_ != layout_.expectedBytes;
  }
  const WavLayout& Layout() const { return layout_; }

 private:
  Result LayOut();
  Result WriteHeader(uint64_t dataBytes);
  uint16_t HeaderBits() const;
  size_t HeaderBytes() const { return layout_.formatTag == 1 ? 44 : 58; }
  Result Emit(const uint8_t* bytes, size_t count);
  Result Convert(const uint8_t* bytes, size_t count);

  host::FileSink& out_;
  bool seekable_;
  std::function<WavLayout()> describe_;
  std::function<void(uint64_t)> observer_;
  WavLayout layout_;
  bool laidOut_ = false;
  bool tooLarge_ = false;
  std::string refusal_;
  uint64_t received_ = 0;
  uint64_t emitted_ = 0;  // data bytes gone to the output
  bool carrying_ = false;  // the first byte of a sample split between two Puts
  uint8_t carry_ = 0;
  host::PooledBuffer stageStorage_;  // kept for the next file, not cleared
  uint8_t* stage_ = nullptr;  // the converted data not yet given to the output
  size_t staged_ = 0;
};

// The largest data chunk whose sizes a RIFF header can hold.
constexpr uint64_t kMaxWavData = 0xFFFFFFFFull - 36 - 1;

}  // namespace zel::tool
