#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/sink.h"

namespace zel::python {

// The sample types a read gives: floats at full scale ±1.0 (a 16-bit sample
// over 32768), or integers (int32 with the sample in its top 16 bits).
enum class SampleForm { Float64 = 0, Float32 = 1, Int16 = 2, Int32 = 3 };
size_t BytesOf(SampleForm form);

// A delivery's end, asked for by the sink once it has what was wanted; the
// import that gets it back from Push has succeeded.
constexpr Result kEnough = 0xA0E10001;

// Takes the host form a receptor receives (16-bit big-endian samples) and
// writes it, converted, straight into the caller's array: the samples before
// `skip` are dropped, at most `limit` are kept. What comes when the array is
// full waits in a small queue (at most a receptor's buffer) for the next
// array, so blocks of any size can be cut from the delivery.
class SampleSink final : public host::Sink {
 public:
  SampleSink(SampleForm form, uint64_t skip, uint64_t limit)
      : form_(form), skip_(skip), limit_(limit) {}

  // The next array to fill, with room for `samples`; fills it first from
  // what waits. Returns how many samples it holds after that.
  size_t Aim(void* array, size_t samples);
  size_t Filled() const { return filled_; }
  bool Full() const { return filled_ == room_; }
  // Every sample wanted has come.
  bool Done() const { return kept_ == limit_; }
  // The samples kept so far, over every array.
  uint64_t Kept() const { return kept_; }

  Result Put(const uint8_t* bytes, size_t count) override;

 private:
  void Write(const int16_t* samples, size_t count);
  void WriteBigEndian(const uint8_t* samples, size_t count);
  // Takes count big-endian samples: skips, keeps, queues.
  void Take(const uint8_t* samples, size_t count);

  SampleForm form_;
  uint64_t skip_;
  uint64_t limit_;
  uint64_t kept_ = 0;
  uint8_t* array_ = nullptr;
  size_t room_ = 0;
  size_t filled_ = 0;
  int carry_ = -1;  // the first byte of a sample split between two blocks
  std::vector<int16_t> waiting_;
};

}  // namespace zel::python
