/*
 * Turns blocks of big-endian bytes into samples in the caller's arrays. Put joins samples split
 * between blocks; Take skips, limits and writes them, queueing in host order what finds no room.
 * Aim sets the next array and drains the queue into it first. Samples wait only while the array is
 * full, so Take never writes ahead of older sound.
 */
#include "sample_sink.h"

#include <algorithm>
#include <cstring>

namespace zel::python {
namespace {

// The sign comes from the 16-bit pattern: bytes FF 80 make 0xFF80, which is -128.
int16_t SampleAt(const uint8_t* be, size_t i) {
  return static_cast<int16_t>(static_cast<uint16_t>(be[2 * i] << 8 | be[2 * i + 1]));
}

template <class T, class F>
void ConvertBigEndian(const uint8_t* be, size_t count, uint8_t* out, F f) {
  T* to = reinterpret_cast<T*>(out);
  for (size_t i = 0; i < count; ++i) to[i] = f(SampleAt(be, i));
}

template <class T, class F>
void Convert(const int16_t* in, size_t count, uint8_t* out, F f) {
  T* to = reinterpret_cast<T*>(out);
  for (size_t i = 0; i < count; ++i) to[i] = f(in[i]);
}

}  // namespace

// Both write methods step through the array by these sizes, so each must match the type stored for
// its form.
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
    // Moved out so that the rest can be assigned back: with 10 waiting and room for 4, 4 are
    // written and 6 wait again.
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
      // The product of -32768 is exactly the int32 minimum, so no sample overflows.
      Convert<int32_t>(s, count, out, [](int16_t v) { return static_cast<int32_t>(v) * 65536; });
      break;
  }
  filled_ += count;
}

void SampleSink::WriteBigEndian(const uint8_t* be, size_t count) {
  uint8_t* out = array_ + filled_ * BytesOf(form_);
  switch (form_) {
    case SampleForm::Float64:
      ConvertBigEndian<double>(be, count, out, [](int16_t v) { return v / 32768.0; });
      break;
    case SampleForm::Float32:
      ConvertBigEndian<float>(be, count, out, [](int16_t v) { return static_cast<float>(v / 32768.0); });
      break;
    case SampleForm::Int16:
      ConvertBigEndian<int16_t>(be, count, out, [](int16_t v) { return v; });
      break;
    case SampleForm::Int32:
      ConvertBigEndian<int32_t>(be, count, out, [](int16_t v) { return static_cast<int32_t>(v) * 65536; });
      break;
  }
  filled_ += count;
}

void SampleSink::Take(const uint8_t* be, size_t count) {
  const size_t dropped = static_cast<size_t>(std::min<uint64_t>(skip_, count));
  skip_ -= dropped;
  be += 2 * dropped;
  count -= dropped;
  // kept_ never passes limit_, so the difference cannot wrap. With skip 3, limit 5 and a first
  // block of 10, 3 are dropped, 5 kept and the last 2 discarded.
  count = static_cast<size_t>(std::min<uint64_t>(count, limit_ - kept_));
  kept_ += count;
  const size_t now = std::min(count, room_ - filled_);
  WriteBigEndian(be, now);
  for (size_t i = now; i < count; ++i) waiting_.push_back(SampleAt(be, i));
}

Result SampleSink::Put(const uint8_t* bytes, size_t count) {
  // -1 means no byte is held; an empty block leaves a held one in place.
  if (carry_ >= 0 && count > 0) {
    const uint8_t pair[2] = {static_cast<uint8_t>(carry_), bytes[0]};
    carry_ = -1;
    Take(pair, 1);
    ++bytes;
    --count;
  }
  Take(bytes, count / 2);
  if (count & 1) carry_ = bytes[count - 1];  // half a sample: its other half comes next
  return Done() ? kEnough : 0;
}

}  // namespace zel::python
