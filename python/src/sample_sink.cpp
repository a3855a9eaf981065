#include "sample_sink.h"

#include <algorithm>
#include <cstring>

namespace zel::python {
namespace {

template <class T, class F>
void Convert(const int16_t* in, size_t count, uint8_t* out, F f) {
  T* to = reinterpret_cast<T*>(out);
  for (size_t i = 0; i < count; ++i) to[i] = f(in[i]);
}

}  // namespace

size_t BytesOf(SampleForm form) {
  switch (form) {
    case SampleForm::Float64: return 8;
    case SampleForm::Float32: return 4;
    case SampleForm::Int16: return 2;
    case SampleForm::Int32: return 4;
  }
  return 8;
}

size_t SampleSink::Aim(void* array, size_t samples) {
  array_ = static_cast<uint8_t*>(array);
  room_ = samples;
  filled_ = 0;
  const size_t n = std::min(samples, waiting_.size());
  if (n > 0) {
    std::vector<int16_t> queued(std::move(waiting_));
    waiting_.assign(queued.begin() + static_cast<ptrdiff_t>(n), queued.end());
    Write(queued.data(), n);
  }
  return filled_;
}

void SampleSink::Write(const int16_t* s, size_t count) {
  uint8_t* out = array_ + filled_ * BytesOf(form_);
  switch (form_) {
    case SampleForm::Float64:
      Convert<double>(s, count, out, [](int16_t v) { return v / 32768.0; });
      break;
    case SampleForm::Float32:
      Convert<float>(s, count, out, [](int16_t v) { return static_cast<float>(v / 32768.0); });
      break;
    case SampleForm::Int16:
      std::memcpy(out, s, count * sizeof(int16_t));
      break;
    case SampleForm::Int32:
      Convert<int32_t>(s, count, out, [](int16_t v) { return static_cast<int32_t>(v) * 65536; });
      break;
  }
  filled_ += count;
}

Result SampleSink::Put(const uint8_t* bytes, size_t count) {
  // Into native samples, in pieces of the scratch buffer's size.
  size_t at = 0;
  while (at < count && !Done()) {
    const size_t pairs = std::min<size_t>((count - at + (carry_ >= 0 ? 1 : 0)) / 2, 1 << 15);
    if (pairs == 0) break;
    scratch_.resize(pairs);
    for (size_t i = 0; i < pairs; ++i) {
      uint8_t high;
      if (carry_ >= 0) {
        high = static_cast<uint8_t>(carry_);
        carry_ = -1;
      } else {
        high = bytes[at++];
      }
      scratch_[i] = static_cast<int16_t>(static_cast<uint16_t>(high << 8 | bytes[at++]));
    }
    const int16_t* s = scratch_.data();
    size_t n = pairs;
    const size_t dropped = static_cast<size_t>(std::min<uint64_t>(skip_, n));
    skip_ -= dropped;
    s += dropped;
    n -= dropped;
    n = static_cast<size_t>(std::min<uint64_t>(n, limit_ - kept_));
    kept_ += n;
    const size_t now = std::min(n, room_ - filled_);
    if (now > 0) Write(s, now);
    waiting_.insert(waiting_.end(), s + now, s + n);
  }
  if (at < count && !Done()) carry_ = bytes[at];  // an odd byte: half a sample
  return Done() ? kEnough : 0;
}

}  // namespace zel::python
