#pragma once

#include <cstdint>
#include <string>

namespace zel::tool {

// One line on standard error that a long decode keeps up to date, for a
// person watching a terminal; nothing at all when standard error is not a
// terminal or the input is short, so scripts and logs see no such line.
class Progress {
 public:
  // Files up to this size end before anyone would look.
  static constexpr uint64_t kLongFile = 8u << 20;

  Progress(std::string label, uint64_t inputBytes);
  ~Progress() { End(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The output so far, against what is expected in all.
  void Update(uint64_t done, uint64_t expected);
  // Ends the line, so that what follows starts on a line of its own.
  void End();

 private:
  std::string label_;
  bool on_;
  int shown_ = -1;  // percent last shown
};

}  // namespace zel::tool
