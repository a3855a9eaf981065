#include "platform/host/stream_base.h"

#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/host/host_identifiers.h"

namespace zel::host {

namespace {

Operation Named(const char* kind, const char* operation) {
  return Operation::Named(std::string(kind) + "." + operation);
}

// One table per kind for the process, so a stream costs no interning.
const StreamOperations& OperationsOf(const char* kind) {
  // Function statics are built once, on first use, and last until the process exits, so the
  // reference each stream holds stays valid.
  static const StreamOperations hostStream("HostStream");
  static const StreamOperations handleStream("HandleStream");
  // Any kind other than "HandleStream" gets the HostStream names, so a new kind needs a table and
  // a case here.
  return std::strcmp(kind, "HandleStream") == 0 ? handleStream : hostStream;
}

}  // namespace

StreamOperations::StreamOperations(const char* kind)
    : open(Named(kind, "Open")),
      close(Named(kind, "Close")),
      read(Named(kind, "Read")),
      readRaw(Named(kind, "ReadRaw")),
      write(Named(kind, "Write")),
      tell(Named(kind, "Tell")),
      seek(Named(kind, "Seek")),
      getSize(Named(kind, "GetSize")),
      flush(Named(kind, "Flush")),
      control(Named(kind, "Control")) {}

StreamBase::StreamBase(Host& host, const char* kind)
    : HostObject(host, kind, StreamId), operations_(OperationsOf(kind)) {}

Result ZEL_CALL StreamBase::Open(uint32_t mode, uint32_t access) {
  const Operation& op = operations_.open;
  return Guarded([&]() -> Result {
    return TheHost().Enter(op, mode, access).Run([&]() -> Result {
      if (Result r = CheckUsable(op)) return r;
      if (open_) return ErrNotSupported;
      // Reset before DoOpen, so a derived class may still move the position while it opens.
      position_ = 0;
      if (Result r = DoOpen(mode, access)) return r;
      // Set only once DoOpen has succeeded; after a failure the stream is still closed and Open
      // can be tried again.
      open_ = true;
      return 0;
    });
  });
}

Result ZEL_CALL StreamBase::Close() {
  return Guarded([&]() -> Result {
    return TheHost().Enter(operations_.close).Run([&]() -> Result {
      if (!open_) return ErrNotReady;
      // Cleared before DoClose, so the stream counts as closed even if that fails, and a second
      // Close answers ErrNotReady. CheckUsable is not asked, which lets a stream that has lost its
      // memory still be closed.
      open_ = false;
      return DoClose();
    });
  });
}

Result StreamBase::ReadAt(const Operation& op, void* buffer, uint32_t count, uint32_t* read) {
  return Guarded([&]() -> Result {
    if (read != nullptr) *read = 0;
    Verdict verdict = TheHost().Enter(op, count);
    return verdict.Run([&]() -> Result {
      if (Result r = CheckUsable(op)) return r;
      if (!open_) return ErrNotReady;
      if (read == nullptr || (buffer == nullptr && count != 0)) return ErrInvalidArgument;
      const Result r = DoRead(static_cast<uint8_t*>(buffer), verdict.Limit(count), read);
      if (r != 0) return r;
      if (verdict.overstate != 0) *read = count + verdict.overstate;
      return verdict.shortStatus != 0 && *read < count ? verdict.shortStatus : 0;
    });
  });
}

Result ZEL_CALL StreamBase::Read(void* buffer, uint32_t count, uint32_t* read) {
  return ReadAt(operations_.read, buffer, count, read);
}

Result ZEL_CALL StreamBase::ReadRaw(void* buffer, uint32_t count, uint32_t* read) {
  return ReadAt(operations_.readRaw, buffer, count, read);
}

Result ZEL_CALL StreamBase::Write(const void* buffer, uint32_t count, uint32_t* written) {
  const Operation& op = operations_.write;
  return Guarded([&]() -> Result {
    if (written != nullptr) *written = 0;
    return TheHost().Enter(op, count).Run([&]() -> Result {
      if (Result r = CheckUsable(op)) return r;
      if (!open_) return ErrNotReady;
      if (buffer == nullptr && count != 0) return ErrInvalidArgument;
      // Compared by subtraction because position_ + count could wrap. At position 0xFFFFFFF0 a
      // count of 15 passes and 16 is refused.
      if (count > UINT32_MAX - position_) return ErrInvalidArgument;
      // DoWrite gets a local count since written may be null; whatever it stored there is reported
      // even when it fails.
      uint32_t done = 0;
      Result r = DoWrite(static_cast<const uint8_t*>(buffer), count, &done);
      if (written != nullptr) *written = done;
      return r;
    });
  });
}

Result ZEL_CALL StreamBase::Tell(uint32_t* position) {
  const Operation& op = operations_.tell;
  return Guarded([&]() -> Result {
    return TheHost().Enter(op).Run([&]() -> Result {
      if (Result r = CheckUsable(op)) return r;
      if (!open_) return ErrNotReady;
      if (position == nullptr) return ErrInvalidArgument;
      *position = position_;
      return 0;
    });
  });
}

Result ZEL_CALL StreamBase::Seek(uint32_t position) {
  const Operation& op = operations_.seek;
  return Guarded([&]() -> Result {
    return TheHost().Enter(op, position).Run([&]() -> Result {
      if (Result r = CheckUsable(op)) return r;
      if (!open_) return ErrNotReady;
      if (TheHost().faults.SeeksPastEndRefused()) {
        uint32_t size = 0;
        if (Result r = DoSize(&size)) return r;
        if (position > size) return FaultPlan::kSeekPastEnd;
      }
      position_ = position;
      return 0;
    });
  });
}

Result ZEL_CALL StreamBase::GetSize(uint32_t* size) {
  const Operation& op = operations_.getSize;
  return Guarded([&]() -> Result {
    return TheHost().Enter(op).Run([&]() -> Result {
      if (Result r = CheckUsable(op)) return r;
      if (!open_) return ErrNotReady;
      if (size == nullptr) return ErrInvalidArgument;
      return DoSize(size);
    });
  });
}

Result ZEL_CALL StreamBase::Flush() {
  return Guarded([&]() -> Result {
    return TheHost().Enter(operations_.flush).Run([&]() -> Result {
      if (!open_) return ErrNotReady;
      return DoFlush();
    });
  });
}

Result ZEL_CALL StreamBase::Control(uint32_t a, uint32_t b) {
  return Guarded([&]() -> Result {
    return TheHost().Enter(operations_.control, a, b).Run([&]() -> Result {
      // The two values go no further than Enter; only the open state decides the answer.
      return open_ ? 0 : ErrNotReady;
    });
  });
}

}  // namespace zel::host
