#include "plugin/import/codec_library_binding.h"
#include "plugin/module/creation_routines.h"
#include "plugin/module/interface_object.h"
#include <zel/module_interfaces.h>

namespace zel {
namespace {

// The module's shutdown hook: the codec library is released for every
// instance, and the next header step binds it again.
class ModuleShutdownObject final : public InterfaceObject<ModuleShutdownObject, ModuleShutdown> {
 public:
  explicit ModuleShutdownObject(InstanceRecord* owner) : InterfaceObject(owner) {}

  Result ZEL_CALL Shutdown() override { return UnbindLibrary(); }
};

}  // namespace

Result CreateModuleShutdown(InstanceRecord* instance, void** object) {
  return ModuleShutdownObject::Create(instance, object);
}

}  // namespace zel
