#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/host_results.h"
#include <zel/result_codes.h>

namespace zel::host {

// Where a host receptor sends the bytes it receives. A receptor hands each
// block on as it comes and keeps nothing of it, so a sink that does not keep
// the bytes either lets a delivery of any length run in the memory of one
// block. A sink that fails keeps failing: what follows a lost block is of no
// use to anybody.
class Sink {
 public:
  virtual ~Sink() = default;

  // Takes count bytes: 0, or the failure the receptor answers with
  // (a file's, by its cause: see FileSink; ErrOutOfMemory).
  virtual Result Put(const uint8_t* bytes, size_t count) = 0;
  // Pushes out what the sink holds back; the first failure seen, if any.
  virtual Result Flush() { return 0; }
};

}  // namespace zel::host
