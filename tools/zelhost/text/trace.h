#pragma once

#include <cstdio>

#include "platform/host/journal.h"

namespace zel::tool {

// --trace: the host calls the module makes, one journal line each, printed
// as they come. The tool drains the journal whenever control comes back to
// it (after each Push, after each block a receptor passes on), so a long
// delivery is printed as it runs and the journal never holds more than the
// calls of one block. Off, it does nothing and the journal stays off.
class Trace {
 public:
  Trace(host::Journal& journal, bool on, std::FILE* to = stderr)
      : journal_(journal), on_(on), to_(to) {}
  ~Trace() { Stop(); }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  void Start();
  void Drain();
  void Stop();

 private:
  host::Journal& journal_;
  bool on_;
  std::FILE* to_;
};

}  // namespace zel::tool
