#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <zel/host_objects.h>

// Small stand-ins for the host objects a decoder meets, living on a test's
// stack. Each starts with the test's own reference and never deletes itself,
// so a test can read the count after every call.
namespace zel::codec::test {

// A code no host call answers by chance.
constexpr Result kFakeFailure = 0x80045A01;

template <class Interface>
class Counted : public Interface {
 public:
  Result ZEL_CALL QueryInterface(const Guid&, void** object) override {
    *object = nullptr;
    return ErrNoInterface;
  }
  uint32_t ZEL_CALL AddRef() override { return ++references_; }
  uint32_t ZEL_CALL Release() override { return --references_; }
  uint32_t References() const { return references_; }

 private:
  uint32_t references_ = 1;
};

// 32-bit values only, the one type a decoder reads.
class FakeDictionary final : public Counted<Dictionary> {
 public:
  static constexpr Result kMissing = 0x80045A02;

  void Set(const std::string& key, uint32_t value) { values_[key] = value; }
  void Erase(const std::string& key) { values_.erase(key); }
  unsigned Gets() const { return gets_; }

  Result ZEL_CALL Get(uint32_t type, void* buffer, uint32_t size, const char* key) override {
    ++gets_;
    const auto found = values_.find(key);
    if (found == values_.end()) return kMissing;
    if (type != kTypeInt32 || size != sizeof(uint32_t)) return ErrNotSupported;
    std::memcpy(buffer, &found->second, sizeof found->second);
    return Ok;
  }
  Result ZEL_CALL Put(uint32_t type, const void* value, uint32_t size, const char* key) override {
    if (type != kTypeInt32 || size != sizeof(uint32_t)) return ErrNotSupported;
    std::memcpy(&values_[key], value, sizeof(uint32_t));
    return Ok;
  }

 private:
  std::map<std::string, uint32_t> values_;
  unsigned gets_ = 0;
};

// The three block properties, as the sound stream puts them before a block.
inline void PutBlock(FakeDictionary& properties, uint32_t size, uint32_t channels, uint32_t codecId) {
  properties.Set("SoundStreamFilter_iSize", size);
  properties.Set("SoundStreamFilter_iNumChannels", channels);
  properties.Set("ZelCodecClassID", codecId);
}

// The parts of a HostStream a decoder does not use answer ErrNotSupported.
class UnusedStream : public Counted<HostStream> {
 public:
  Result ZEL_CALL Open(uint32_t, uint32_t) override { return ErrNotSupported; }
  Result ZEL_CALL Close() override { return ErrNotSupported; }
  Result ZEL_CALL Read(void*, uint32_t, uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL ReadRaw(void*, uint32_t, uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL Write(const void*, uint32_t, uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL Tell(uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL Seek(uint32_t) override { return ErrNotSupported; }
  Result ZEL_CALL GetSize(uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL Flush() override { return ErrNotSupported; }
  Result ZEL_CALL Control(uint32_t, uint32_t) override { return ErrNotSupported; }
};

// Bytes read from the front. At the end a read is short and answers
// endResult; read number failRead (from 1) answers failResult instead.
class FakeSource final : public UnusedStream {
 public:
  explicit FakeSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  Result endResult = Ok;
  unsigned failRead = 0;
  Result failResult = kFakeFailure;

  size_t Position() const { return position_; }
  unsigned Reads() const { return reads_; }

  Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    *read = 0;
    if (++reads_ == failRead) return failResult;
    const size_t n = std::min<size_t>(count, bytes_.size() - position_);
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    *read = static_cast<uint32_t>(n);
    return n < count ? endResult : Ok;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  unsigned reads_ = 0;
};

// Collects what is written, up to capacity bytes; write number failWrite
// (from 1) answers failResult and takes nothing.
class FakeOutput final : public UnusedStream {
 public:
  size_t capacity = SIZE_MAX;
  unsigned failWrite = 0;
  Result failResult = kFakeFailure;

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  unsigned Writes() const { return writes_; }

  Result ZEL_CALL Write(const void* buffer, uint32_t count, uint32_t* written) override {
    *written = 0;
    if (++writes_ == failWrite) return failResult;
    const size_t n = std::min<size_t>(count, capacity - bytes_.size());
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    bytes_.insert(bytes_.end(), bytes, bytes + n);
    *written = static_cast<uint32_t>(n);
    return Ok;
  }

 private:
  std::vector<uint8_t> bytes_;
  unsigned writes_ = 0;
};

}  // namespace zel::codec::test
