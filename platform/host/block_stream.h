#pragma once

#include <cstdint>

#include "platform/host/memory_block.h"
#include "platform/host/stream_base.h"

namespace zel::host {

// A stream over a shared block of memory: a file held in memory, a memory
// target, or a handle's memory. Streams on one block see each other's
// writes at once; a write past the end grows the block for all of them.
class BlockStream final : public StreamBase {
 public:
  struct Rules {
    bool readable = true;
    bool writable = false;
    bool truncateOnCreate = false;  // Open with mode 2 empties the block
    uint32_t ownedHandle = 0;       // freed when the stream goes, if still open
  };

  BlockStream(Host& host, SharedBlock block, Rules rules);
  ~BlockStream() override;

 private:
  Result DoOpen(uint32_t mode, uint32_t access) override;
  Result DoClose() override { return 0; }
  Result DoRead(uint8_t* buffer, uint32_t count, uint32_t* read) override;
  Result DoWrite(const uint8_t* buffer, uint32_t count, uint32_t* written) override;
  Result DoSize(uint32_t* size) override;

  SharedBlock block_;
  Rules rules_;
};

}  // namespace zel::host
