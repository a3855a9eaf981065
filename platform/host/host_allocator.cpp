#include "platform/host/host_allocator.h"

#include <cstring>

#include "platform/host/allocation_fill.h"
#include "platform/host/host.h"
#include "platform/host/host_identifiers.h"

namespace zel::host {

HostAllocatorObject::HostAllocatorObject(Host& host)
    : HostObject(host, "HostAllocator", AllocatorId) {}

// Null is Alloc's only failure, so a failure planned for after the work takes
// the memory back before answering null: nobody could ever free it.
void* ZEL_CALL HostAllocatorObject::Alloc(uint32_t bytes) {
  static const Operation kAlloc = Operation::Named("HostAllocator.Alloc");
  void* memory = nullptr;
  Guarded([&]() -> Result {
    Verdict verdict = TheHost().Enter(kAlloc, bytes);
    if (verdict.Refuses()) return 0;
    memory = TheHost().AllocateBytes(bytes);
    // Real allocators hand out what was there before: a field the module
    // means to write and does not must not read as zero.
    if (memory != nullptr && TheHost().FillsNewMemory()) std::memset(memory, kAllocationFill, bytes);
    if (verdict.FailsAfter() && memory != nullptr) {
      TheHost().FreeBytes(memory, "HostAllocator.Alloc");
      memory = nullptr;
    }
    return 0;
  });
  return memory;
}

Result ZEL_CALL HostAllocatorObject::Free(void* memory) {
  return Guarded([&]() -> Result {
    TheHost().Note("HostAllocator.Free");
    if (memory == nullptr) return 0;
    return TheHost().FreeBytes(memory, "HostAllocator.Free") ? 0 : ErrInvalidArgument;
  });
}

}  // namespace zel::host
