#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zel::host {

// A buffer of the host's own (a file stream's, a file sink's, a block
// receptor's), taken from a pool that keeps the buffers given back, so a run
// of many files neither asks the system for memory nor clears it for each:
// its bytes are whatever was there, as every user writes before it reads.
// What the module allocates never comes from here.
class PooledBuffer {
 public:
  PooledBuffer() = default;
  // At least `bytes`; empty when the memory cannot be had.
  explicit PooledBuffer(size_t bytes);
  ~PooledBuffer();
  PooledBuffer(PooledBuffer&& other) noexcept;
  PooledBuffer& operator=(PooledBuffer&& other) noexcept;
  PooledBuffer(const PooledBuffer&) = delete;
  PooledBuffer& operator=(const PooledBuffer&) = delete;

  uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Gives the buffer back to the pool now.
  void reset();

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;      // asked for
  size_t capacity_ = 0;  // held
};

}  // namespace zel::host
