#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/negotiating_receptor.h"
#include "plugin/module/module_interfaces.h"

namespace zel::host {

// A SoundReceptor of the host: answers the negotiation as told, keeps the
// description, lends one buffer of a chosen size at a time and collects
// every byte put back. A second GetBuffer before PutBuffer, or a PutBuffer
// of another buffer or of more than was lent, is booked as an error.
class BlockReceptor final : public NegotiatingReceptor<SoundReceptor> {
 public:
  BlockReceptor(Host& host, Delivery choice, uint32_t bufferSize);

  Result ZEL_CALL GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) override;
  Result ZEL_CALL PutBuffer(void* buffer, uint32_t count) override;

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // The count of every PutBuffer, in order.
  const std::vector<uint32_t>& Blocks() const { return blocks_; }
  const std::vector<uint32_t>& SizeHints() const { return hints_; }
  // Forgets what was collected, to receive another delivery.
  void Clear();

 private:
  Operation getBuffer_, putBuffer_;
  std::vector<uint8_t> buffer_;
  bool lent_ = false;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> blocks_;
  std::vector<uint32_t> hints_;
};

}  // namespace zel::host
