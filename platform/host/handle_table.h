#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/host/memory_block.h"

namespace zel::host {

class Books;

// The host's memory handles: 32-bit numbers, never 0, each naming one
// growable block. Open handles are in the books until they are freed.
class HandleTable {
 public:
  explicit HandleTable(Books& books) : books_(books) {}
  // 0 when the memory cannot be had.
  uint32_t Allocate(uint32_t bytes);
  // False (and booked as an error) for a handle that is not open.
  bool Free(uint32_t handle);
  // Null for a handle that is not open.
  SharedBlock Find(uint32_t handle) const;
  // The handle is open and names that block.
  bool Holds(uint32_t handle, const MemoryBlock* block) const;
  // Whether memory a handle gets new is filled with the pattern; without it
  // the memory is left untouched until it is written.
  void FillNew(bool fill) { fillNew_ = fill; }

 private:
  Books& books_;
  std::map<uint32_t, SharedBlock> blocks_;
  // The memory of handles freed while no stream held them, for the next
  // handles of the run (a decode buffer per file): kept at its size, so a
  // handle no larger takes it as it is, neither asked of the system nor
  // cleared again; what a handle holds is written before it is read.
  std::vector<BlockBytes> spare_;
  bool fillNew_ = true;
  uint32_t next_ = 1;
};

}  // namespace zel::host
