#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace zel::host {

// Leaves new elements as they come from the heap instead of zeroing them, so
// that memory nobody has touched yet costs no page faults until it is written.
template <class T>
struct UntouchedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UntouchedAllocator<U>;
  };
  UntouchedAllocator() = default;
  template <class U>
  UntouchedAllocator(const UntouchedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using BlockBytes = std::vector<uint8_t, UntouchedAllocator<uint8_t>>;

// Growable bytes shared by every stream opened on them: a handle's memory, a
// file held in memory. Streams keep the block alive, so a handle freed under
// an open stream never leaves it with freed memory; using such a stream is
// still an error, which the stream reports (see BlockStream).
struct MemoryBlock {
  BlockBytes bytes;
  size_t capacity = 0;  // a handle's size when it was allocated
};

using SharedBlock = std::shared_ptr<MemoryBlock>;

}  // namespace zel::host
