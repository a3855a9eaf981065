#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/buffer_pool.h"
#include "platform/host/negotiating_receptor.h"
#include "platform/host/sink.h"
#include "platform/host/standard_sinks.h"
#include <zel/module_interfaces.h>

namespace zel::host {

// A SoundReceptor of the host: answers the negotiation as told, keeps the
// description, lends one buffer of a chosen size at a time and hands every
// byte put back to its sink: its own memory unless told otherwise. A second
// GetBuffer before PutBuffer, or a PutBuffer of another buffer or of more
// than was lent, is booked as an error. A sink that fails makes PutBuffer
// answer its failure, which ends the delivery.
class BlockReceptor final : public NegotiatingReceptor<SoundReceptor> {
 public:
  BlockReceptor(Host& host, Delivery choice, uint32_t bufferSize);
  // A buffer still lent when the receptor goes is booked as an error: the
  // module never gave it back.
  ~BlockReceptor() override;

  Result ZEL_CALL GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) override;
  Result ZEL_CALL PutBuffer(void* buffer, uint32_t count) override;

  // GetBuffer answers success and lends no room: capacity 0 with the buffer,
  // or no buffer (null) with the capacity claimed (0 unless told). Once: the
  // next GetBuffer only; else every one.
  enum class NoRoom { Never, Once, Always };
  void LendNoRoom(NoRoom when, bool withBuffer = true, uint32_t claimed = 0) {
    noRoom_ = when;
    noRoomBuffer_ = withBuffer;
    noRoomClaimed_ = claimed;
  }

  // Sends what follows to this sink instead; null goes back to memory. With
  // any other sink the receptor keeps only the totals, so a long delivery
  // costs no more memory than the buffer.
  void SetSink(std::shared_ptr<Sink> sink);

  // What the receptor's own memory collected; empty with another sink.
  const std::vector<uint8_t>& Bytes() const;
  // The count of every PutBuffer, in order, and the size hint of every
  // GetBuffer: kept while the receptor collects in its own memory.
  const std::vector<uint32_t>& Blocks() const { return blocks_; }
  const std::vector<uint32_t>& SizeHints() const { return hints_; }
  // Bytes and blocks handed to the sink, whichever it is.
  uint64_t ByteCount() const { return byteCount_; }
  uint64_t BlockCount() const { return blockCount_; }
  // Whether the buffer is out with the module.
  bool Lent() const { return lent_; }
  // Forgets what was collected, to receive another delivery.
  void Clear();

 private:
  bool Logging() const { return sink_.get() == memory_.get(); }

  Operation getBuffer_, putBuffer_;
  PooledBuffer buffer_;
  bool lent_ = false;
  void* lentBuffer_ = nullptr;
  uint32_t lentCapacity_ = 0;
  NoRoom noRoom_ = NoRoom::Never;
  bool noRoomBuffer_ = true;
  uint32_t noRoomClaimed_ = 0;
  std::shared_ptr<MemorySink> memory_;
  std::shared_ptr<Sink> sink_;
  std::vector<uint32_t> blocks_;
  std::vector<uint32_t> hints_;
  uint64_t byteCount_ = 0;
  uint64_t blockCount_ = 0;
};

}  // namespace zel::host
