#include "platform/host/stream_base.h"

#include "platform/host/host.h"

namespace zel::host {

namespace {

// Host streams have no interface ID of their own in the contract.
constexpr Guid StreamId = Guid::Make(0x5A3D6B14, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20, 0x6C, 0x73,
                                     0x0E, 0x51, 0xA4);

}  // namespace

StreamBase::StreamBase(Host& host, const char* kind) : HostObject(host, kind, StreamId) {}

Result ZEL_CALL StreamBase::Open(uint32_t mode, uint32_t access) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("HostStream.Open", "", mode, access)) return fault;
    if (open_) return ErrNotSupported;
    position_ = 0;
    if (Result r = DoOpen(mode, access)) return r;
    open_ = true;
    return 0;
  });
}

Result ZEL_CALL StreamBase::Close() {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("HostStream.Close", "")) return fault;
    if (!open_) return ErrNotReady;
    open_ = false;
    return DoClose();
  });
}

Result StreamBase::ReadAt(const char* operation, void* buffer, uint32_t count, uint32_t* read) {
  return Guarded([&]() -> Result {
    if (read != nullptr) *read = 0;
    if (Result fault = TheHost().Enter(operation, "", count)) return fault;
    if (!open_) return ErrNotReady;
    if (read == nullptr || (buffer == nullptr && count != 0)) return ErrInvalidArgument;
    return DoRead(static_cast<uint8_t*>(buffer), count, read);
  });
}

Result ZEL_CALL StreamBase::Read(void* buffer, uint32_t count, uint32_t* read) {
  return ReadAt("HostStream.Read", buffer, count, read);
}

Result ZEL_CALL StreamBase::ReadRaw(void* buffer, uint32_t count, uint32_t* read) {
  return ReadAt("HostStream.ReadRaw", buffer, count, read);
}

Result ZEL_CALL StreamBase::Write(const void* buffer, uint32_t count, uint32_t* written) {
  return Guarded([&]() -> Result {
    if (written != nullptr) *written = 0;
    if (Result fault = TheHost().Enter("HostStream.Write", "", count)) return fault;
    if (!open_) return ErrNotReady;
    if (buffer == nullptr && count != 0) return ErrInvalidArgument;
    if (count > UINT32_MAX - position_) return ErrInvalidArgument;
    uint32_t done = 0;
    Result r = DoWrite(static_cast<const uint8_t*>(buffer), count, &done);
    if (written != nullptr) *written = done;
    return r;
  });
}

Result ZEL_CALL StreamBase::Tell(uint32_t* position) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("HostStream.Tell", "")) return fault;
    if (!open_) return ErrNotReady;
    if (position == nullptr) return ErrInvalidArgument;
    *position = position_;
    return 0;
  });
}

Result ZEL_CALL StreamBase::Seek(uint32_t position) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("HostStream.Seek", "", position)) return fault;
    if (!open_) return ErrNotReady;
    position_ = position;
    return 0;
  });
}

Result ZEL_CALL StreamBase::GetSize(uint32_t* size) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("HostStream.GetSize", "")) return fault;
    if (!open_) return ErrNotReady;
    if (size == nullptr) return ErrInvalidArgument;
    return DoSize(size);
  });
}

Result ZEL_CALL StreamBase::Flush() {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("HostStream.Flush", "")) return fault;
    if (!open_) return ErrNotReady;
    return DoFlush();
  });
}

Result ZEL_CALL StreamBase::Control(uint32_t a, uint32_t b) {
  return Guarded([&]() -> Result {
    if (Result fault = TheHost().Enter("HostStream.Control", "", a, b)) return fault;
    return open_ ? 0 : ErrNotReady;
  });
}

}  // namespace zel::host
