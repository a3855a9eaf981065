/*
 * Serves a vector of bytes as a sound stream, so that code reading sound can be run without a file
 * or a decoder. Read, Seek, Tell and GoToAnchor share one byte position. The reference count is
 * only recorded and never deletes the object, so whoever creates the stream owns it and can look
 * at the public counters afterwards.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <zel/module_interfaces.h>

namespace zel::host {

// A sound stream over bytes that ends its last read with ErrEndOfData, as
// the module's stream does, and moves to a frame anchor of 2-byte frames.
class BytesSoundStream final : public SoundStream {
 public:
  explicit BytesSoundStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  Result ZEL_CALL QueryInterface(const Guid&, void**) override { return ErrNoInterface; }
  uint32_t ZEL_CALL AddRef() override { return ++references; }
  uint32_t ZEL_CALL Release() override { return --references; }
  Result ZEL_CALL Open(uint32_t, uint32_t) override { return 0; }
  Result ZEL_CALL Close() override { return 0; }
  // The end is reported together with the last bytes, not by a later empty read. With 10 bytes and
  // a count of 4, the reads give 4, 4, then 2 with ErrEndOfData. Callers must use the count in
  // read even when the result is not 0.
  Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    ++reads;
    size_t left = bytes_.size() - position_;
    uint32_t n = left < count ? static_cast<uint32_t>(left) : count;
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    *read = n;
    return position_ == bytes_.size() ? ErrEndOfData : 0;
  }
  Result ZEL_CALL ReadRaw(void*, uint32_t, uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL Write(const void*, uint32_t, uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL Tell(uint32_t* position) override {
    *position = static_cast<uint32_t>(position_);
    return 0;
  }
  // The position must stay within the bytes, because Read subtracts it from the size without a
  // sign.
  Result ZEL_CALL Seek(uint32_t position) override {
    position_ = position;
    return 0;
  }
  Result ZEL_CALL GetSize(uint32_t* size) override {
    *size = static_cast<uint32_t>(bytes_.size());
    return 0;
  }
  Result ZEL_CALL Flush() override { return 0; }
  Result ZEL_CALL Control(uint32_t, uint32_t) override { return 0; }
  Result ZEL_CALL SetHostStream(HostStream*) override { return 0; }
  Result ZEL_CALL PrepareDecoder(void*) override { return 0; }
  Result ZEL_CALL GetAnchor(Dictionary** anchor) override {
    *anchor = nullptr;
    return ErrNotSupported;
  }
  // Frame 100 moves to byte 200. If the anchor has no start frame, the dictionary's error is
  // returned and the position stays as it was.
  Result ZEL_CALL GoToAnchor(Dictionary* anchor) override {
    int32_t frame = 0;
    if (Result r = anchor->Get(kTypeInt32, &frame, 4, "Anchor_FrameStart")) return r;
    position_ = static_cast<size_t>(frame) * 2;
    return 0;
  }
  Result ZEL_CALL GetBufferSize(uint32_t* size) override {
    *size = 65536;
    return 0;
  }

  // Starts at 1 for the creator, so users that balance their calls leave it at 1.
  uint32_t references = 1;
  uint32_t reads = 0;

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace zel::host
