/*
 * Copies the journal's lines to the output stream and empties the journal after each copy.
 */
#include "tools/zelhost/text/trace.h"

namespace zel::tool {

void Trace::Start() {
  if (!on_) return;
  journal_.Clear();
  journal_.Start();
}

void Trace::Drain() {
  if (!on_ || journal_.Lines().empty()) return;
  for (const std::string& line : journal_.Lines()) {
    std::fputs(line.c_str(), to_);
    std::fputc('\n', to_);
  }
  journal_.Clear();
}

void Trace::Stop() {
  if (!on_) return;
  // Drained before stopping, so the last calls are still printed.
  Drain();
  journal_.Stop();
  on_ = false;
}

}  // namespace zel::tool
