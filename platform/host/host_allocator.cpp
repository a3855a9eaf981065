#include "platform/host/host_allocator.h"

#include "platform/host/host.h"

namespace zel::host {

namespace {

// The allocator has no interface ID of its own in the contract; it is only
// ever handed out directly, never queried for.
constexpr Guid AllocatorId = Guid::Make(0x5A3D6B10, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20, 0x6C, 0x73,
                                        0x0E, 0x51, 0xA4);

}  // namespace

HostAllocatorObject::HostAllocatorObject(Host& host)
    : HostObject(host, "HostAllocator", AllocatorId) {}

void* ZEL_CALL HostAllocatorObject::Alloc(uint32_t bytes) {
  void* memory = nullptr;
  Guarded([&]() -> Result {
    if (TheHost().Enter("HostAllocator.Alloc", "", bytes) != 0) return 0;
    memory = TheHost().AllocateBytes(bytes);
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
