/*
 * Answers format lookups by name from the host's class registry. The name is passed to Enter
 * twice, as an argument and as the key by which a planned fault can pick out this format.
 */
#include "platform/host/class_registry.h"
#include "platform/host/host.h"
#include "platform/host/host_services.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

// Knows exactly the formats that a registration wrote into the registry.
class FormatServiceObject final : public HostObject<FormatService> {
 public:
  explicit FormatServiceObject(Host& host) : HostObject(host, "FormatService", IID_FormatService) {}

  Result ZEL_CALL LookupFormat(const char* name, FileFormatSpec* formatSpec) override {
    static const Operation kLookupFormat = Operation::Named("FormatService.LookupFormat");
    return Guarded([&]() -> Result {
      return TheHost().EnterWithKey(kLookupFormat, name, name).Run([&]() -> Result {
        if (name == nullptr || formatSpec == nullptr) return ErrInvalidArgument;
        // The optional keeps a format registered with code 0 apart from a missing one. On
        // ErrNotFound the caller's formatSpec is left as it was.
        std::optional<uint16_t> code = TheHost().RegistryObject().FormatCode(name);
        if (!code) return ErrNotFound;
        formatSpec->FormatCode = *code;
        return 0;
      });
    });
  }
};

}  // namespace

void NewFormatService(Host& host, void** object) {
  *object = static_cast<FormatService*>(new FormatServiceObject(host));
}

}  // namespace zel::host
