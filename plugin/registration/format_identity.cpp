#include "plugin/module/creation_routines.h"
#include "plugin/module/interface_object.h"
#include <zel/module_interfaces.h>

namespace zel {
namespace {

// The format's description lives in the registry entry of this interface; the
// object itself has only the common operations.
class FormatIdentityObject final : public InterfaceObject<FormatIdentityObject, FormatIdentity> {
 public:
  explicit FormatIdentityObject(InstanceRecord* owner) : InterfaceObject(owner) {}
};

}  // namespace

Result CreateFormatIdentity(InstanceRecord* instance, void** object) {
  return FormatIdentityObject::Create(instance, object);
}

}  // namespace zel
