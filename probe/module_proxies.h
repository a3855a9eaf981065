#pragma once

#include "probe/proxy.h"

namespace zel::probe {

// A receptor proxy that lends the module buffers: whether one is still out.
class LentBuffers {
 public:
  virtual bool StillLent() const = 0;

 protected:
  ~LentBuffers() = default;
};

// The proxy of a module object handed to the host, or null for a kind that
// is the host's.
ProxyCore* MakeModuleProxy(Kind kind, void* inner);
// Readers whose last Push answered ErrMoreData and were left so: breaches.
void CheckDeliveriesAtEnd();
void FreeReaders();

}  // namespace zel::probe
