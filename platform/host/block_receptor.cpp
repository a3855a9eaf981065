/*
 * Lends one buffer to a module and passes what it wrote on to a sink. GetBuffer opens the loan and
 * records it in lent_, lentBuffer_ and lentCapacity_; PutBuffer checks its arguments against those
 * three and closes it. Both run their bodies through Enter and Run, which may answer without
 * running the body, so each settles lent_ once more afterwards.
 */
#include "platform/host/block_receptor.h"

#include <utility>

#include "platform/host/host.h"
#include <zel/identifiers.h>

namespace zel::host {

BlockReceptor::BlockReceptor(Host& host, Delivery choice, uint32_t bufferSize)
    : NegotiatingReceptor(host, "SoundReceptor", IID_SoundReceptor, choice),
      getBuffer_(Named("GetBuffer")),
      putBuffer_(Named("PutBuffer")),
      buffer_(bufferSize),
      memory_(std::make_shared<MemorySink>()),
      sink_(memory_) {}

BlockReceptor::~BlockReceptor() {
  if (lent_) TheHost().books.Error("SoundReceptor released while its buffer is lent");
}

void BlockReceptor::SetSink(std::shared_ptr<Sink> sink) {
  // Assigned first, because Logging() below compares the new sink_ with memory_.
  sink_ = sink ? std::move(sink) : memory_;
  // A log that is not kept whole is worth nothing.
  if (!Logging()) {
    // Swapping with an empty vector gives the storage back; clear() would keep the capacity.
    std::vector<uint32_t>().swap(blocks_);
    std::vector<uint32_t>().swap(hints_);
  }
}

const std::vector<uint8_t>& BlockReceptor::Bytes() const {
  static const std::vector<uint8_t> kNothing;
  return Logging() ? memory_->Bytes() : kNothing;
}

// A buffer is out with the module from a GetBuffer that answers success to
// the PutBuffer that brings it back, whatever that PutBuffer answers.
Result ZEL_CALL BlockReceptor::GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) {
  return Guarded([&]() -> Result {
    const Result r = TheHost().Enter(getBuffer_, sizeHint).Run([&]() -> Result {
      if (buffer == nullptr || capacity == nullptr) return ErrInvalidArgument;
      if (lent_) TheHost().books.Error("SoundReceptor.GetBuffer while its buffer is lent");
      if (Logging()) hints_.push_back(sizeHint);
      // Set before the no-room case is decided, so a loan without room also needs its PutBuffer.
      lent_ = true;
      if (noRoom_ != NoRoom::Never) {
        if (noRoom_ == NoRoom::Once) noRoom_ = NoRoom::Never;
        *buffer = lentBuffer_ = noRoomBuffer_ ? buffer_.data() : nullptr;
        *capacity = noRoomBuffer_ ? 0 : noRoomClaimed_;
        // The claimed capacity is not what is checked later: with 4096 claimed, a PutBuffer of 1
        // byte is still refused, and a count of 0 passes.
        lentCapacity_ = 0;
        return 0;
      }
      *buffer = lentBuffer_ = buffer_.data();
      *capacity = lentCapacity_ = static_cast<uint32_t>(buffer_.size());
      return 0;
    });
    // A status is a success: the buffer is out.
    if ((r & 0x80000000u) != 0) lent_ = false;
    return r;
  });
}

Result ZEL_CALL BlockReceptor::PutBuffer(void* buffer, uint32_t count) {
  return Guarded([&]() -> Result {
    const Result r = TheHost().Enter(putBuffer_, count).Run([&]() -> Result {
      if (!lent_ || buffer != lentBuffer_ || count > lentCapacity_) {
        TheHost().books.Error("SoundReceptor.PutBuffer of a buffer it did not lend");
        return ErrInvalidArgument;
      }
      lent_ = false;
      // A failing sink returns here, after the loan has ended but before the block enters the log
      // or the totals.
      if (Result r = sink_->Put(buffer_.data(), count)) return r;
      if (Logging()) blocks_.push_back(count);
      byteCount_ += count;
      ++blockCount_;
      return 0;
    });
    // Covers a body that did not run and a count that was too large: the right pointer ends the
    // loan in both cases.
    if (lent_ && buffer == lentBuffer_) lent_ = false;
    return r;
  });
}

void BlockReceptor::Clear() {
  memory_->Clear();
  blocks_.clear();
  hints_.clear();
  byteCount_ = blockCount_ = 0;
  ForgetNegotiation();
}

}  // namespace zel::host
