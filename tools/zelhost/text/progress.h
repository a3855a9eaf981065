#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zel::tool {

// One line on standard error that a long run keeps up to date, for a person
// watching a terminal: percent, speed and time left. It shows once the run
// has taken a second, so short runs, scripts and logs (standard error not a
// terminal) and -q see no such line.
class Progress {
 public:
  static constexpr std::chrono::milliseconds kQuietFor{1000};

  explicit Progress(std::string label);
  // The input's size no longer matters: time decides.
  Progress(std::string label, uint64_t /*inputBytes*/) : Progress(std::move(label)) {}
  ~Progress() { End(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The output so far, against what is expected in all.
  void Update(uint64_t done, uint64_t expected);
  // Ends the line, at 100% when the run got there, so that what follows
  // starts on a line of its own.
  void End();

 private:
  using Clock = std::chrono::steady_clock;

  void Show(uint64_t done, uint64_t expected);

  std::string label_;
  bool on_;
  bool shown_ = false;
  uint64_t done_ = 0;
  uint64_t expected_ = 0;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace zel::tool
