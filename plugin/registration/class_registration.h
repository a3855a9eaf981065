#pragma once

#include "plugin/module/interface_object.h"
#include <zel/module_interfaces.h>

namespace zel {

// Tells the host's registry what the class is good for.
class ClassRegistrationObject final
    : public InterfaceObject<ClassRegistrationObject, ClassRegistration> {
 public:
  explicit ClassRegistrationObject(InstanceRecord* owner) : InterfaceObject(owner) {}

  // Stops at the first failing call and returns it; what was written stays.
  Result ZEL_CALL Register(ClassRegistry* registry, uint32_t context) override;
};

}  // namespace zel
