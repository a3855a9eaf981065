#include "interface_object.h"

namespace zel {

void* AllocateInterfaceObject(uint32_t bytes, InstanceRecord* instance) {
  void* memory;
  while ((memory = instance->Header.Allocator->Alloc(bytes)) == nullptr) {
    // The module installs no handler of its own; a host's may free memory.
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
  InstanceOf(instance)->AddRef();
  InstanceOf(instance)->AddRef();
  RaiseLiveObjectCount();
  return memory;
}

}  // namespace zel
