#pragma once

#include "platform/host/host_object.h"
#include <zel/host_objects.h>

namespace zel::host {

// Header word 2 of every instance. QueryInterface gives HostModuleInfo and
// HandleService; CreateInstance makes the services of HostServicesClass and
// objects of the classes registered with the host.
class HostCallbackObject final : public HostObject<HostCallback> {
 public:
  explicit HostCallbackObject(Host& host);
  Result ZEL_CALL QueryInterface(const Guid& id, void** object) override;
  Result ZEL_CALL CreateInstance(const Guid& classId, const Guid& interfaceId,
                                 void** object) override;
};

}  // namespace zel::host
