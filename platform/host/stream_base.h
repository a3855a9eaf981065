#pragma once

#include <cstdint>

#include "platform/host/host_object.h"
#include "platform/host/operation.h"
#include <zel/host_objects.h>

namespace zel::host {

// The journal and fault names of one kind of stream's operations:
// "HostStream.Read" for file and memory streams, "HandleStream.Read" for
// streams on a handle's memory.
struct StreamOperations {
  explicit StreamOperations(const char* kind);

  Operation open, close, read, readRaw, write, tell, seek, getSize, flush, control;
};

// What every host stream shares: the journal and fault door, the open state
// and the position. A stream starts closed; every operation but Open answers
// ErrNotReady until it is open, and Open on an open stream answers
// ErrNotSupported. Open puts the position at 0.
//
// End of data: a Read that reaches the end returns 0 with the bytes there
// were; a Read at or after the end returns 0 with 0 bytes. Seek may go past
// the end (reads there give 0 bytes; a write there fills the gap with zeros)
// unless the fault plan has seeks past the end refused.
// Positions are 32-bit; a write that would carry past 2^32 - 1 is refused
// with ErrInvalidArgument. ReadRaw is Read. Control accepts any values and
// does nothing. A read the fault plan shortens delivers at most its limit.
class StreamBase : public HostObject<HostStream> {
 public:
  // The kind names the stream in the books and the journal; its operations
  // are named after it.
  StreamBase(Host& host, const char* kind);

  Result ZEL_CALL Open(uint32_t mode, uint32_t access) final;
  Result ZEL_CALL Close() final;
  Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* read) final;
  Result ZEL_CALL ReadRaw(void* buffer, uint32_t count, uint32_t* read) final;
  Result ZEL_CALL Write(const void* buffer, uint32_t count, uint32_t* written) final;
  Result ZEL_CALL Tell(uint32_t* position) final;
  Result ZEL_CALL Seek(uint32_t position) final;
  Result ZEL_CALL GetSize(uint32_t* size) final;
  Result ZEL_CALL Flush() final;
  Result ZEL_CALL Control(uint32_t a, uint32_t b) final;

  bool IsOpen() const { return open_; }
  uint32_t Position() const { return position_; }

 protected:
  // Each reads or writes at position_ and moves it; the base has checked the
  // open state and the arguments.
  virtual Result DoOpen(uint32_t mode, uint32_t access) = 0;
  virtual Result DoClose() = 0;
  virtual Result DoRead(uint8_t* buffer, uint32_t count, uint32_t* read) = 0;
  virtual Result DoWrite(const uint8_t* buffer, uint32_t count, uint32_t* written) = 0;
  virtual Result DoSize(uint32_t* size) = 0;
  virtual Result DoFlush() { return 0; }
  // Asked before an operation that uses the stream's bytes or position; a
  // non-zero answer is the operation's. Streams whose memory can be taken
  // away refuse here once it has been.
  virtual Result CheckUsable(const Operation&) { return 0; }

  uint32_t position_ = 0;

 private:
  Result ReadAt(const Operation& operation, void* buffer, uint32_t count, uint32_t* read);

  const StreamOperations& operations_;
  bool open_ = false;
};

}  // namespace zel::host
