/*
 * Redraws one line in place by starting each print with a carriage return, and only when the whole
 * percentage changes.
 */
#include "progress.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define ZEL_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define ZEL_ISATTY(fd) isatty(fd)
#endif

namespace zel::tool {

Progress::Progress(std::string label, uint64_t inputBytes)
    : label_(std::move(label)), on_(inputBytes > kLongFile && ZEL_ISATTY(2)) {}

void Progress::Update(uint64_t done, uint64_t expected) {
  if (!on_ || expected == 0) return;
  // Rounds down, so 3 of 8 MB shows 37; reaching or passing the expected size shows 100.
  const int percent = done >= expected ? 100 : static_cast<int>(done * 100 / expected);
  if (percent == shown_) return;
  shown_ = percent;
  std::fprintf(stderr, "\rzelhost: %s: %3d%% (%.1f of %.1f MB)", label_.c_str(), percent,
               static_cast<double>(done) / 1e6, static_cast<double>(expected) / 1e6);
  std::fflush(stderr);
}

void Progress::End() {
  if (on_ && shown_ >= 0) std::fputc('\n', stderr);
  // A second End, such as the destructor's, then prints nothing.
  on_ = false;
}

}  // namespace zel::tool
