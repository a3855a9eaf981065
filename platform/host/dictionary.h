#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_object.h"
#include <zel/host_objects.h>

namespace zel::host {

// Named values of four types: 3 a 32-bit integer (size 4), 8 a block of
// bytes (size = its length), 9 a text (size 0: up to its NUL; otherwise that
// many bytes), 10 a 64-bit float (size 8). A Put under an existing key
// replaces its value and keeps its place. Get answers 0 only for a key stored
// with the type asked for; ErrNotFound for a missing key, ErrInvalidArgument
// for another type or a buffer too small for a number. Texts come back
// NUL-terminated, cut to the buffer; byte blocks cut to the buffer.
class DictionaryObject final : public HostObject<Dictionary> {
 public:
  explicit DictionaryObject(Host& host);

  Result ZEL_CALL Reserved(SlotTag<3>*) override { return ErrNotSupported; }
  Result ZEL_CALL Reserved(SlotTag<4>*) override { return ErrNotSupported; }
  Result ZEL_CALL Get(uint32_t type, void* buffer, uint32_t size, const char* key) override;
  Result ZEL_CALL Put(uint32_t type, const void* value, uint32_t size, const char* key) override;

  // For tests: what is stored, without a journal line.
  std::vector<std::string> Keys() const;
  uint32_t TypeOf(const std::string& key) const;  // 0 when absent
  std::optional<int32_t> Int32(const std::string& key) const;
  std::optional<double> Float64(const std::string& key) const;
  std::optional<std::string> Text(const std::string& key) const;
  std::optional<std::vector<uint8_t>> Bytes(const std::string& key) const;

 private:
  struct Value {
    std::string key;
    uint32_t type;
    std::vector<uint8_t> bytes;
  };
  const Value* Find(const std::string& key) const;
  Result Load(uint32_t type, void* buffer, uint32_t size, const char* key) const;
  Result Store(uint32_t type, const void* value, uint32_t size, const char* key);

  std::vector<Value> values_;
};

}  // namespace zel::host
