#include "platform/host/handle_table.h"

#include <new>

#include "platform/host/books.h"

namespace zel::host {

uint32_t HandleTable::Allocate(uint32_t bytes) {
  try {
    auto block = std::make_shared<MemoryBlock>();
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
  if (blocks_.erase(handle) == 0) {
    books_.HandleClosed(handle);  // books the error
    return false;
  }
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
