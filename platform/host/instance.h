#pragma once

#include <cstdint>
#include <utility>

#include "platform/host/books.h"
#include "platform/host/module_loader.h"
#include "platform/host/ref.h"
#include <zel/entry_points.h>
#include <zel/unknown.h>

namespace zel::host {

class InstanceRef;

// The host's side of one instance of a module's class. The record it
// allocates begins with the header object (the instance's operations, the
// callback, the allocator); the rest of the record is filled with 0xA5 before
// InitInstance, so a module that reads what it never wrote shows it.
// QueryInterface on the instance hands out the class's interfaces through
// DllGetInterface and answers ErrNoInterface for any other ID. The last
// Release calls TermInstance and frees the record.
class Instance final : public Tracked {
 public:
  // The memory the host allocated for the instance, as the entry points
  // take it. The host wrote its header; the rest is the module's, which a
  // host does not read.
  InstanceRecord* Allocation() const { return record_; }
  // The header begins the record: the instance's own operations.
  Unknown* Object() const { return reinterpret_cast<Unknown*>(record_); }
  Module& TheModule() const { return module_; }
  const Guid& ClassId() const { return classId_; }

  const char* Kind() const override { return "Instance"; }
  uint32_t References() const override { return references_; }
  uint32_t HostReferences() const override { return 0; }
  uint32_t AddRefCalls() const { return addRefCalls_; }
  uint32_t ReleaseCalls() const { return releaseCalls_; }

  // Through the instance's QueryInterface, as the module's objects ask.
  template <class T>
  Result Query(const Guid& interfaceId, Ref<T>* object) {
    return Object()->QueryInterface(interfaceId, object->PutVoid());
  }
  // The interface object, or an empty Ref when it cannot be had.
  template <class T>
  Ref<T> Interface(const Guid& interfaceId) {
    Ref<T> object;
    Query(interfaceId, &object);
    return object;
  }

  // The Instance behind an instance's Unknown (header word 1).
  static Instance* From(Unknown* object);

 private:
  friend class Module;
  friend class InstanceHeaderObject;

  Instance(Module& module, const ClassForm& form);
  ~Instance();
  static Result Create(Module& module, const ClassForm& form, InstanceRef* instance);

  Result QueryInterface(const Guid& id, void** object);
  uint32_t AddRef();
  uint32_t Release();

  Module& module_;
  Guid classId_;
  TermInstanceHook term_;
  InstanceRecord* record_ = nullptr;
  uint32_t references_ = 1;
  uint32_t addRefCalls_ = 0;
  uint32_t releaseCalls_ = 0;
};

// The reference a test holds on an instance; released when it goes.
class InstanceRef {
 public:
  InstanceRef() = default;
  InstanceRef(const InstanceRef&) = delete;
  InstanceRef& operator=(const InstanceRef&) = delete;
  InstanceRef(InstanceRef&& other) noexcept : instance_(std::exchange(other.instance_, nullptr)) {}
  InstanceRef& operator=(InstanceRef&& other) noexcept {
    if (this != &other) {
      Reset();
      instance_ = std::exchange(other.instance_, nullptr);
    }
    return *this;
  }
  ~InstanceRef() { Reset(); }

  void Reset() {
    if (Instance* instance = std::exchange(instance_, nullptr)) instance->Object()->Release();
  }
  Instance* Get() const { return instance_; }
  Instance* operator->() const { return instance_; }
  explicit operator bool() const { return instance_ != nullptr; }

 private:
  friend class Instance;
  Instance* instance_ = nullptr;
};

}  // namespace zel::host
