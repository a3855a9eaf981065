#pragma once

#include <cstddef>
#include <string>

namespace zel::probe {

// A record the module lends the host for one call, copied into pages of its
// own. While the call runs the copy is the host's to read (and what it writes
// goes back into the original); when the call returns the pages are closed,
// and the first touch after that is a breach of the rule, after which they
// open again so the host goes on as before.
class LentCopy {
 public:
  // field names what lies at an offset of the record, for the breach line.
  using FieldName = std::string (*)(size_t offset);
  LentCopy(void* original, size_t size, const std::string& call, FieldName field);
  ~LentCopy();
  LentCopy(const LentCopy&) = delete;
  LentCopy& operator=(const LentCopy&) = delete;
  // The copy, or the original when no pages could be had.
  void* Data() const { return copy_ != nullptr ? copy_ : original_; }

 private:
  void* original_;
  size_t size_;
  void* copy_ = nullptr;
  std::string call_;
  FieldName field_;
};

// At the probe's unload: the closed copies go, and faults are no longer the
// probe's to look at.
void StopWatching();

}  // namespace zel::probe
