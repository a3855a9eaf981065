#include "platform/host/handle_table.h"

#include <new>

#include "platform/host/allocation_fill.h"
#include "platform/host/books.h"

namespace zel::host {
namespace {

constexpr size_t kSpares = 4;

}  // namespace

uint32_t HandleTable::Allocate(uint32_t bytes) {
  try {
    auto block = std::make_shared<MemoryBlock>();
    auto fits = spare_.end();
    for (auto it = spare_.begin(); it != spare_.end(); ++it)
      if (it->size() >= bytes && (fits == spare_.end() || it->size() < fits->size())) fits = it;
    if (fits != spare_.end()) {
      block->bytes = std::move(*fits);
      spare_.erase(fits);
    }
    // Not zero, as a real allocator's memory is not: reused memory keeps what
    // it held, and only what is new is filled, or left as the heap gave it.
    if (fillNew_)
      block->bytes.resize(bytes, kAllocationFill);
    else
      block->bytes.resize(bytes);
    block->capacity = bytes;
    uint32_t handle = next_++;
    if (next_ == 0) next_ = 1;
    blocks_[handle] = std::move(block);
    books_.HandleOpened(handle, bytes);
    return handle;
  } catch (const std::bad_alloc&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
}

bool HandleTable::Free(uint32_t handle) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) {
    books_.HandleClosed(handle);  // books the error
    return false;
  }
  if (it->second.use_count() == 1 && spare_.size() < kSpares)
    spare_.push_back(std::move(it->second->bytes));
  blocks_.erase(it);
  books_.HandleClosed(handle);
  return true;
}

bool HandleTable::Holds(uint32_t handle, const MemoryBlock* block) const {
  auto it = blocks_.find(handle);
  return it != blocks_.end() && it->second.get() == block;
}

SharedBlock HandleTable::Find(uint32_t handle) const {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? nullptr : it->second;
}

}  // namespace zel::host
