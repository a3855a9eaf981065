#pragma once

#include "probe/proxy.h"
#include <zel/host_objects.h>

namespace zel::probe {

// The proxy of a host object handed to the module, or null for a kind that
// is the module's.
ProxyCore* MakeHostProxy(Kind kind, void* inner);
// The proxies of an instance header's callback and allocator, which the
// module holds without a reference.
HostCallback* PinnedCallback(HostCallback* callback);
HostAllocator* PinnedAllocator(HostAllocator* allocator);
// The positions of a host stream are the host's alone once it has been
// handed to another host object (the decoder reads and writes it itself).
void ForgetPositions(void* stream);

}  // namespace zel::probe
