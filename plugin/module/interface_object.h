#pragma once

#include <cstdint>
#include <new>

#include "instance_record.h"
#include "live_object_count.h"
#include <zel/result_codes.h>

namespace zel {

// Memory for an interface object from the instance's allocator, retried while
// a new-handler is installed. On success the instance has two more references
// (the object's existence and the caller's) and LiveObjectCount is raised.
void* AllocateInterfaceObject(uint32_t bytes, InstanceRecord* instance);

// The lifetime every interface object shares. Derived is the concrete object;
// it may define `Result Construct()` to report a failure after construction,
// and releases its own references in its destructor.
template <class Derived, class Interface>
class InterfaceObject : public Interface {
 public:
  // The host decides what is handed out, even for this object's own interface.
  Result ZEL_CALL QueryInterface(const Guid& id, void** object) override {
    return InstanceOf(owner_)->QueryInterface(id, object);
  }

  uint32_t ZEL_CALL AddRef() override {
    InstanceOf(owner_)->AddRef();
    return ++count_;
  }

  uint32_t ZEL_CALL Release() override {
    const uint32_t count = --count_;
    InstanceRecord* const owner = owner_;
    if (count == 0) {
      static_cast<Derived*>(this)->~Derived();
      // Nothing reads the object from here on: only the remembered owner.
      owner->Header.Allocator->Free(this);
      LowerLiveObjectCount();
      InstanceOf(owner)->Release();
    }
    InstanceOf(owner)->Release();
    return count;
  }

  // The creation routine listed in the class table.
  static Result Create(InstanceRecord* instance, void** object) {
    void* memory = AllocateInterfaceObject(sizeof(Derived), instance);
    if (memory == nullptr) {
      *object = nullptr;
      return ErrOutOfMemory;
    }
    Derived* created = new (memory) Derived(instance);
    const Result result = created->Construct();
    if (result != Ok) {
      created->Release();
      *object = nullptr;
      return result;
    }
    *object = static_cast<Interface*>(created);
    return Ok;
  }

 protected:
  explicit InterfaceObject(InstanceRecord* owner) : owner_(owner), count_(1) {}
  ~InterfaceObject() = default;

  Result Construct() { return Ok; }
  InstanceRecord* Owner() const { return owner_; }

 private:
  InstanceRecord* const owner_;
  uint32_t count_;
};

}  // namespace zel
