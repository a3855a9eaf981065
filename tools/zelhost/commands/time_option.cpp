#include "tools/zelhost/commands/time_option.h"

#include <cfloat>
#include <cstdlib>

// Doubles with no wider intermediate (x87) and no fused multiply-add: the
// frame counts must be sox's to the last bit, on every platform.
static_assert(FLT_EVAL_METHOD == 0, "time_option.cpp needs plain double arithmetic (SSE2)");

namespace zel::tool {

std::optional<TimeOption> TimeOption::Parse(const std::string& text) {
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  const auto digits = [](const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
  };
  if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)) return std::nullopt;
  TimeOption time;
  // Leading zeros carry nothing; past 20 digits no count fits in 64 bits.
  const size_t first = whole.find_first_not_of('0');
  if (first != std::string::npos && whole.size() - first > 19) return std::nullopt;
  time.whole_ = whole.empty() ? 0 : std::strtoull(whole.c_str(), nullptr, 10);
  if (!fraction.empty()) time.fraction_ = std::strtod(("0." + fraction).c_str(), nullptr);
  return time;
}

std::optional<uint64_t> TimeOption::FrameAt(uint32_t rate) const {
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  if (rate != 0 && whole_ > (kLimit - 1) / rate) return std::nullopt;
  const uint64_t wholeFrames = whole_ * rate;
  if (fraction_ == 0) return wholeFrames;
  // Past 2^52 frames a double holds no halves: the whole frames stay exact.
  if (wholeFrames >= uint64_t{1} << 52) return wholeFrames + static_cast<uint64_t>(rate * fraction_ + 0.5);
  // As sox adds it: the fraction's frames and a half as one double, added
  // to the whole seconds' frames in doubles, truncated.
  const double fractionFrames = static_cast<double>(rate) * fraction_ + 0.5;
  const double total = static_cast<double>(wholeFrames) + fractionFrames;
  if (!(total < static_cast<double>(kLimit))) return std::nullopt;
  return static_cast<uint64_t>(total);
}

}  // namespace zel::tool
