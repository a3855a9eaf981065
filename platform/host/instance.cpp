/*
 * Creates a module's instance as a pair: the record the module works in, and the Instance that
 * counts references and keeps the term hook. Calls on the record's header are forwarded to the
 * Instance through its owner pointer. Create lays out the record and then runs the module's init
 * hook; the last Release runs the term hook before either half is destroyed.
 */
#include "platform/host/instance.h"

#include <cstring>
#include <new>

#include "platform/host/handing_out.h"
#include "platform/host/host.h"

namespace zel::host {

// The six words at the start of a record. Word 0 is this object's table, so
// the header is the instance's Unknown; word 1 leads back to the Instance.
class InstanceHeaderObject final : public Unknown {
 public:
  InstanceHeaderObject(Instance* owner, HostCallback* callback, HostAllocator* allocator)
      : owner_(owner), callback_(callback), allocator_(allocator) {}

  Result ZEL_CALL QueryInterface(const Guid& id, void** object) override {
    return owner_->QueryInterface(id, object);
  }
  uint32_t ZEL_CALL AddRef() override { return owner_->AddRef(); }
  uint32_t ZEL_CALL Release() override { return owner_->Release(); }

  Instance* Owner() const { return owner_; }

 private:
  // Read by the module through the header's layout, never by name here.
  Instance* owner_;
  [[maybe_unused]] HostCallback* callback_;
  [[maybe_unused]] HostAllocator* allocator_;
  [[maybe_unused]] void* word4_ = nullptr;
  [[maybe_unused]] void* word5_ = nullptr;
};

// Table, owner, callback, allocator and two null words make six: 48 bytes with 8-byte pointers.
// The module reads this layout, so an extra member must stop the build.
static_assert(sizeof(InstanceHeaderObject) == sizeof(InstanceHeader));
static_assert(sizeof(InstanceHeaderObject) == 6 * sizeof(void*));

Instance::Instance(Module& module, const ClassForm& form)
    : module_(module), classId_(form.classId), term_(form.term) {
  module_.TheHost().books.Born(this);
}

Instance::~Instance() { module_.TheHost().books.Died(this); }

Result Instance::Create(Module& module, const ClassForm& form, InstanceRef* out) {
  Host& host = module.TheHost();
  auto* record = static_cast<InstanceRecord*>(host.AllocateBytes(form.instanceSize));
  if (record == nullptr) return ErrOutOfMemory;
  Instance* instance = new (std::nothrow) Instance(module, form);
  if (instance == nullptr) {
    host.FreeBytes(record, "Instance");
    return ErrOutOfMemory;
  }
  // Done before the header is built, which it would otherwise overwrite, and whether or not the
  // host fills new memory.
  std::memset(record, 0xA5, form.instanceSize);
  new (record) InstanceHeaderObject(instance, host.Callback(), host.Allocator());
  // Set before init, which may already call QueryInterface through the header and needs record_
  // there.
  instance->record_ = record;
  Result r = form.init(record);
  // A failed init gets no term call, and out keeps what it held.
  if (r != 0) {
    host.FreeBytes(record, "Instance");
    delete instance;
    return r;
  }
  // Only now is the instance out held before released; the new one's initial reference passes to
  // out without an AddRef.
  out->Reset();
  out->instance_ = instance;
  return 0;
}

// The cast is unchecked: object must be an instance's header, not an interface obtained from it.
Instance* Instance::From(Unknown* object) {
  return static_cast<InstanceHeaderObject*>(object)->Owner();
}

Result Instance::QueryInterface(const Guid& id, void** object) {
  static const Operation kQueryInterface = Operation::Named("Instance.QueryInterface");
  return Guarded([&]() -> Result {
    if (object == nullptr) return ErrInvalidArgument;
    *object = nullptr;
    return HandingOut(module_.TheHost().EnterWithKey(kQueryInterface, id, id), object, [&]() -> Result {
      if (!module_.Offers(classId_, id)) return ErrNoInterface;
      return module_.Entries().GetInterface(record_, &classId_, &id, object);
    });
  });
}

uint32_t Instance::AddRef() {
  ++addRefCalls_;
  return ++references_;
}

uint32_t Instance::Release() {
  ++releaseCalls_;
  // The count is already 0 while term_ runs, so a surplus Release from there is booked instead of
  // wrapping to 4294967295.
  if (references_ == 0) {
    module_.TheHost().books.Error("Release of an instance that has no references");
    return 0;
  }
  uint32_t left = --references_;
  if (left == 0) {
    // The hook needs the record and its header intact, so it goes first. The count returned is a
    // local, as no member may be read after the delete.
    term_(record_);
    static_cast<InstanceHeaderObject*>(Object())->~InstanceHeaderObject();
    module_.TheHost().FreeBytes(record_, "Instance");
    delete this;
  }
  return left;
}

}  // namespace zel::host
