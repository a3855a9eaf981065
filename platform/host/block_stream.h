#pragma once

#include <cstdint>

#include "platform/host/memory_block.h"
#include "platform/host/stream_base.h"

namespace zel::host {

// A stream over a shared block of memory: a file held in memory, a memory
// target, or a handle's memory. Streams on one block see each other's
// writes at once; a write past the end grows the block for all of them,
// except a handle's while the fault plan fixes handle capacity.
//
// A stream on a handle is a "HandleStream" in the books and the journal
// (the others are "HostStream"s), and is only as good as its handle: once
// the handle is given back, Open, Read, ReadRaw, Write, Tell, Seek and
// GetSize are errors in the books and answer ErrInvalidHandle. Close, Flush
// and Control touch no memory and stay allowed.
class BlockStream final : public StreamBase {
 public:
  struct Rules {
    bool readable = true;
    bool writable = false;
    bool truncateOnCreate = false;  // Open with mode 2 empties the block
    uint32_t handle = 0;            // the handle whose memory the block is, or 0
    bool ownsHandle = false;        // the handle is freed when the stream goes, if still open
  };

  BlockStream(Host& host, SharedBlock block, Rules rules);
  ~BlockStream() override;

 private:
  Result DoOpen(uint32_t mode, uint32_t access) override;
  Result DoClose() override { return 0; }
  Result DoRead(uint8_t* buffer, uint32_t count, uint32_t* read) override;
  Result DoWrite(const uint8_t* buffer, uint32_t count, uint32_t* written) override;
  Result DoSize(uint32_t* size) override;
  Result CheckUsable(const Operation& operation) override;
  bool HandleOpen() const;

  SharedBlock block_;
  Rules rules_;
};

}  // namespace zel::host
