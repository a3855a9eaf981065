#include "platform/host/host.h"
#include "platform/host/host_object.h"
#include "platform/host/host_services.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

// Names the host program's module, which the module uses to find the folder
// it was installed in.
class HostModuleInfoObject final : public HostObject<HostModuleInfo> {
 public:
  explicit HostModuleInfoObject(Host& host)
      : HostObject(host, "HostModuleInfo", IID_HostModuleInfo) {}

  Result ZEL_CALL GetHostModule(void** module, uint32_t* value) override {
    static const Operation kGetHostModule = Operation::Named("HostModuleInfo.GetHostModule");
    return Guarded([&]() -> Result {
      return TheHost().Enter(kGetHostModule).Run([&]() -> Result {
        if (module == nullptr) return ErrInvalidArgument;
        *module = TheHost().ProgramModule();
        if (value != nullptr) *value = 0;
        return 0;
      });
    });
  }
};

}  // namespace

void NewHostModuleInfo(Host& host, void** object) {
  *object = static_cast<HostModuleInfo*>(new HostModuleInfoObject(host));
}

}  // namespace zel::host
