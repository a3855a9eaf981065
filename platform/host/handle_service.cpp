#include "platform/host/host.h"
#include "platform/host/host_object.h"
#include "platform/host/host_services.h"
#include "plugin/module/identifiers.h"

namespace zel::host {

namespace {

class HandleServiceObject final : public HostObject<HandleService> {
 public:
  explicit HandleServiceObject(Host& host) : HostObject(host, "HandleService", IID_HandleService) {}

  uint32_t ZEL_CALL AllocHandle(uint32_t bytes) override {
    uint32_t handle = 0;
    Guarded([&]() -> Result {
      if (TheHost().Enter("HandleService.AllocHandle", "", bytes) != 0) return 0;
      handle = TheHost().Handles().Allocate(bytes);
      return 0;
    });
    return handle;
  }

  Result ZEL_CALL Reserved(SlotTag<4>*) override { return ErrNotSupported; }

  Result ZEL_CALL FreeHandle(uint32_t handle) override {
    return Guarded([&]() -> Result {
      TheHost().Note("HandleService.FreeHandle", handle);
      return TheHost().Handles().Free(handle) ? 0 : ErrInvalidHandle;
    });
  }
};

}  // namespace

void NewHandleService(Host& host, void** object) {
  *object = static_cast<HandleService*>(new HandleServiceObject(host));
}

}  // namespace zel::host
