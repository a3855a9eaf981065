#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/negotiating_receptor.h"
#include <zel/module_interfaces.h>

namespace zel::validate {

// A SoundReceptor that lends one buffer at a time with guard bytes of a
// known pattern on both sides, and collects what is put back. Every
// PutBuffer looks at the guards: a module that wrote outside the lent
// buffer is caught at the block that did it. A PutBuffer of another buffer,
// of more than was lent, or without a GetBuffer is noted too.
class GuardedReceptor final : public host::NegotiatingReceptor<SoundReceptor> {
 public:
  GuardedReceptor(host::Host& host, host::Delivery choice, uint32_t bufferSize);
  ~GuardedReceptor() override;

  Result ZEL_CALL GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) override;
  Result ZEL_CALL PutBuffer(void* buffer, uint32_t count) override;

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  const std::vector<uint32_t>& Blocks() const { return blocks_; }
  const std::vector<uint32_t>& SizeHints() const { return hints_; }
  // Where the guards were found written, or a misuse of the lending; empty
  // when neither happened.
  const std::string& GuardDamage() const { return damage_; }
  const std::string& Misuse() const { return misuse_; }
  bool Lent() const { return lent_; }
  void Clear();
  // The host gives up on a buffer the module never put back (it is reported
  // already): the next GetBuffer is no misuse.
  void TakeBack() { lent_ = false; }

  static constexpr uint32_t kGuardBytes = 64;

 private:
  void LookAtGuards();

  host::Operation getBuffer_, putBuffer_;
  uint32_t bufferSize_;
  std::vector<uint8_t> memory_;  // guard, buffer, guard
  bool lent_ = false;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> blocks_;
  std::vector<uint32_t> hints_;
  std::string damage_;
  std::string misuse_;
};

}  // namespace zel::validate
