/*
 * Allocates and frees handles in the host's handle table, the same one HandleStreamService
 * searches when it opens a stream. AllocHandle has no Result to return, so its work answers 0
 * throughout and reports through the captured handle instead.
 */
#include "platform/host/host.h"
#include "platform/host/host_object.h"
#include "platform/host/host_services.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

class HandleServiceObject final : public HostObject<HandleService> {
 public:
  explicit HandleServiceObject(Host& host) : HostObject(host, "HandleService", IID_HandleService) {}

  // 0 is AllocHandle's only failure, so a failure planned for after the
  // work gives the handle back before answering 0: nobody could free it.
  uint32_t ZEL_CALL AllocHandle(uint32_t bytes) override {
    static const Operation kAllocHandle = Operation::Named("HandleService.AllocHandle");
    // Starting at 0 makes a refused call answer failure without further steps.
    uint32_t handle = 0;
    Guarded([&]() -> Result {
      Verdict verdict = TheHost().Enter(kAllocHandle, bytes);
      if (verdict.Refuses()) return 0;
      handle = TheHost().Handles().Allocate(bytes);
      if (verdict.FailsAfter() && handle != 0) {
        TheHost().Handles().Free(handle);
        handle = 0;
      }
      return 0;
    });
    return handle;
  }

  Result ZEL_CALL Reserved(SlotTag<4>*) override { return ErrNotSupported; }

  Result ZEL_CALL FreeHandle(uint32_t handle) override {
    // Freeing asks for no verdict, so no planned fault is applied here; ErrInvalidHandle is
    // answered when the table's Free reports false.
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
