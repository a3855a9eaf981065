#include <cmath>

#include "plugin/module/host_answer.h"
#include "plugin/module/host_calls.h"
#include "sound_stream.h"

namespace zel {
namespace {

constexpr const char* kTimeKey = "Anchor_TimeStart";
constexpr const char* kFrameKey = "Anchor_FrameStart";

// Whole seconds from the start of the file, header included; a sound that
// claims no bytes per second is always at 0.
double SecondsAt(uint32_t filePosition, uint32_t bytesPerSecond) {
  return bytesPerSecond == 0 ? 0.0 : static_cast<double>(filePosition / bytesPerSecond);
}

// The frame of a time, truncated toward zero; false when the product is not
// a finite number inside 64 bits.
bool FrameAt(double seconds, uint32_t sampleRate, uint32_t* frame) {
  const double product = static_cast<double>(static_cast<int32_t>(sampleRate)) * seconds;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(product) || product >= kLimit || product <= -kLimit) return false;
  *frame = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(product)));
  return true;
}

}  // namespace

// Anchors work in file positions on the file's own stream, whatever the
// delivery chose.
Result ZEL_CALL SoundStreamObject::GetAnchor(Dictionary** anchor) {
  *anchor = nullptr;
  if (!input_) return ErrNotReady;
  CountedRef<Dictionary> made;
  Result r = NewDictionary(Owner(), made.Put());
  if (r != Ok) return r;
  uint32_t position = 0;
  if ((r = FromHost(input_->Tell(&position))) != Ok) return r;
  const double seconds = SecondsAt(position, Form().avgBytesPerSec);
  if ((r = FromHost(made->Put(kTypeFloat64, &seconds, 8, kTimeKey))) != Ok) return r;
  *anchor = made.Detach();
  return Ok;
}

Result ZEL_CALL SoundStreamObject::GoToAnchor(Dictionary* anchor) {
  if (!input_) return ErrNotReady;
  if (anchor == nullptr) return ErrNotSupported;
  const StreamForm& form = Form();
  uint32_t frame = 0;
  double seconds = 0;
  if (anchor->Get(kTypeFloat64, &seconds, 8, kTimeKey) == Ok) {
    if (!FrameAt(seconds, form.sampleRate, &frame)) return ErrNotSupported;
  } else if (anchor->Get(kTypeInt32, &frame, 4, kFrameKey) != Ok) {
    return ErrNotSupported;
  }
  const uint32_t bytesPerFrame = static_cast<uint32_t>(form.bytesPerFrame);
  const uint32_t position = bytesPerFrame * frame + form.dataPosition;
  const Result r = input_->Seek(position);
  // The decoder's state belongs to where the reading was, not to the anchor:
  // the speech codec's state runs on from the start (every anchor lands there,
  // with no bytes per frame), and 16-bit PCM may hold the lone last byte of an
  // odd data chunk. Begun again, it decodes from the anchor as from a start.
  if (!Failed(r) && decoderBegun_) RestartDecoder();
  return r;
}

}  // namespace zel
