/*
 * Redraws one status line in place: Update stores the figures and limits the rate, Show computes
 * and prints, and End closes the line and turns the object off, so the destructor's End after an
 * explicit one prints nothing.
 */
#include "tools/zelhost/text/progress.h"

#include <cstdio>

#include "tools/zelhost/text/messages.h"

#if defined(_WIN32)
#include <io.h>
#define ZEL_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define ZEL_ISATTY(fd) isatty(fd)
#endif

namespace zel::tool {

Progress::Progress(std::string label)
    : label_(std::move(label)), on_(!Quiet() && ZEL_ISATTY(2)), start_(Clock::now()),
      last_(start_) {}

void Progress::Update(uint64_t done, uint64_t expected) {
  if (!on_ || expected == 0) return;
  done_ = done;
  expected_ = expected;
  const auto now = Clock::now();
  // The 200 ms gap applies only once a line has been shown, so the first one appears as soon as
  // kQuietFor has passed.
  if (now - start_ < kQuietFor || (shown_ && now - last_ < std::chrono::milliseconds(200))) return;
  last_ = now;
  Show(done, expected);
}

void Progress::Show(uint64_t done, uint64_t expected) {
  const auto now = Clock::now();
  shown_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double speed = static_cast<double>(done) / seconds;
  const double left = done >= expected || speed <= 0 ? 0 : static_cast<double>(expected - done) / speed;
  const int percent = done >= expected ? 100 : static_cast<int>(done * 100 / expected);
  std::fprintf(stderr, "\rzelhost: %s: %3d%%, %.1f MB/s, %.0f s left ", label_.c_str(), percent,
               speed / 1e6, left);
  std::fflush(stderr);
}

void Progress::End() {
  // The rate limit may have swallowed the last Update, so the finished state is drawn once more
  // from the stored figures.
  if (on_ && shown_ && done_ >= expected_) Show(done_, expected_);
  if (on_ && shown_) std::fputc('\n', stderr);
  on_ = false;
}

}  // namespace zel::tool
