#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zel::tool {

// A time in seconds as the command line gives it ("2", "0.57", ".5"), kept
// as its whole seconds and its fraction, so that the frame it stands for is
// counted as sox counts it: the whole seconds times the rate, exactly, and
// the fraction's frames rounded to the nearest, in sox's own arithmetic (a
// double product, plus one half, added and truncated). A time taken as one
// double and truncated lands a frame short wherever the product falls just
// below a whole number (2.01 s at 8000 Hz is 16079.999...).
class TimeOption {
 public:
  // None for anything but digits with at most one point.
  static std::optional<TimeOption> Parse(const std::string& text);

  // The frame at this rate; none past 2^63.
  std::optional<uint64_t> FrameAt(uint32_t rate) const;
  double Seconds() const { return static_cast<double>(whole_) + fraction_; }
  bool IsZero() const { return whole_ == 0 && fraction_ == 0; }

 private:
  uint64_t whole_ = 0;
  double fraction_ = 0;  // from 0 up to 1
};

}  // namespace zel::tool
