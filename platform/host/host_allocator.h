#pragma once

#include "platform/host/host_object.h"
#include <zel/host_objects.h>

namespace zel::host {

// The allocator of every instance and of DllGetClassInfo. Alloc and Free are
// in the books; a Free of memory it did not hand out is booked as an error
// and answered with ErrInvalidArgument.
class HostAllocatorObject final : public HostObject<HostAllocator> {
 public:
  explicit HostAllocatorObject(Host& host);
  void* ZEL_CALL Alloc(uint32_t bytes) override;
  Result ZEL_CALL Free(void* memory) override;
};

}  // namespace zel::host
