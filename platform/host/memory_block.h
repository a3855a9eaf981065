#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zel::host {

// Growable bytes shared by every stream opened on them: a handle's memory, a
// file held in memory. Streams keep the block alive, so a handle freed under
// an open stream never leaves it with freed memory; using such a stream is
// still an error, which the stream reports (see BlockStream).
struct MemoryBlock {
  std::vector<uint8_t> bytes;
  size_t capacity = 0;  // a handle's size when it was allocated
};

using SharedBlock = std::shared_ptr<MemoryBlock>;

}  // namespace zel::host
