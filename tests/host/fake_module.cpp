/*
 * Implements a small module for host tests, with one class and one interface it really provides.
 * The host reads the class records, asks for the record size and hooks, then calls GetInterface on
 * an instance to get a Thing. Things live in memory from the instance's allocator and hold
 * references on that instance, so it outlasts them. One file-wide FakeState counts hook calls and
 * live Things, and CanUnloadNow answers from it. The same functions serve as a table of pointers
 * or, with ZEL_FAKE_EXPORTS, as exported names.
 */
#include "tests/host/fake_module.h"

#include <cstring>
#include <new>

namespace zel::host::fake {

namespace {

FakeState state;

// The header must stay first, because Init casts the host's InstanceRecord pointer to this type to
// reach mark.
struct FakeRecord {
  InstanceHeader header;
  uint32_t mark;
};

// Each reference to a Thing is matched by one on its instance, and the Thing itself holds one more
// while it exists.
class Thing final : public FakeThing {
 public:
  explicit Thing(InstanceRecord* owner) : owner_(owner) {}

  Result ZEL_CALL QueryInterface(const Guid& id, void** object) override {
    return InstanceOf(owner_)->QueryInterface(id, object);
  }
  uint32_t ZEL_CALL AddRef() override {
    InstanceOf(owner_)->AddRef();
    return ++count_;
  }
  uint32_t ZEL_CALL Release() override {
    // Copied because owner_ cannot be read once the object is destroyed.
    InstanceRecord* owner = owner_;
    uint32_t left = --count_;
    if (left == 0) {
      // The object was built in allocator memory, so it is destroyed by hand and then freed. The
      // instance is released after that, since its record supplies the allocator.
      this->~Thing();
      owner->Header.Allocator->Free(this);
      --state.live;
      InstanceOf(owner)->Release();
    }
    InstanceOf(owner)->Release();
    return left;
  }
  InstanceRecord* ZEL_CALL Owner() override { return owner_; }

 private:
  InstanceRecord* owner_;
  uint32_t count_ = 1;
};

// Three records are allocated and zeroed but only two filled in, so the array ends with an
// all-zero one. IID_FakeRefused is announced here, yet GetInterface turns it down.
Result ZEL_CALL GetClassInfo(HostAllocator* allocator, ClassInfoRecord** records) {
  const Guid interfaces[] = {IID_FakeThing, IID_FakeRefused};
  *records = static_cast<ClassInfoRecord*>(allocator->Alloc(3 * sizeof(ClassInfoRecord)));
  if (*records == nullptr) return ErrOutOfMemory;
  std::memset(*records, 0, 3 * sizeof(ClassInfoRecord));
  for (unsigned i = 0; i < 2; ++i) {
    (*records)[i].ClassId = FakeClass;
    (*records)[i].ClassVersion = 1;
    (*records)[i].InterfaceId = interfaces[i];
    (*records)[i].InterfaceVersion = 1;
  }
  return 0;
}

Result ZEL_CALL Init(InstanceRecord* instance) {
  ++state.initCalls;
  reinterpret_cast<FakeRecord*>(instance)->mark = InitMark;
  return 0;
}

Result ZEL_CALL Term(InstanceRecord*) {
  ++state.termCalls;
  return 0;
}

// A null or all-zero class id is accepted as well as FakeClass. The size covers the whole
// FakeRecord, since Init writes beyond the header.
Result ZEL_CALL GetClassForm(const Guid* classId, uint32_t* size, InitInstanceHook* init,
                             TermInstanceHook* term) {
  if (classId != nullptr && !classId->IsNull() && *classId != FakeClass) return ErrNoClass;
  *size = sizeof(FakeRecord);
  *init = &Init;
  *term = &Term;
  return 0;
}

Result ZEL_CALL GetInterface(InstanceRecord* instance, const Guid* classId, const Guid* id,
                             void** object) {
  if (classId != nullptr && !classId->IsNull() && *classId != FakeClass) return ErrNoInterface;
  if (*id != IID_FakeThing) return ErrNoInterface;
  void* memory = instance->Header.Allocator->Alloc(sizeof(Thing));
  if (memory == nullptr) {
    *object = nullptr;
    return ErrOutOfMemory;
  }
  // One reference matches the Thing's starting count of 1 and the other is for the Thing's own
  // lifetime. The last Release returns both.
  InstanceOf(instance)->AddRef();
  InstanceOf(instance)->AddRef();
  ++state.live;
  *object = static_cast<FakeThing*>(new (memory) Thing(instance));
  return 0;
}

Result ZEL_CALL CanUnloadNow() { return state.live == 0 ? 0 : ErrInstancesAlive; }

Result ZEL_CALL GetClassObject(const Guid*, const Guid*, void**) { return ErrNoClass; }

}  // namespace

EntryPoints FakeEntryPoints() {
  EntryPoints entries;
  entries.GetClassInfo = &GetClassInfo;
  entries.GetClassForm = &GetClassForm;
  entries.GetInterface = &GetInterface;
  entries.CanUnloadNow = &CanUnloadNow;
  entries.GetClassObject = &GetClassObject;
  return entries;
}

FakeState& State() { return state; }

}  // namespace zel::host::fake

#if defined(ZEL_FAKE_EXPORTS)
using namespace zel;
using namespace zel::host::fake;

extern "C" {
ZEL_EXPORT Result ZEL_CALL DllGetClassInfo(HostAllocator* allocator, ClassInfoRecord** records) {
  return FakeEntryPoints().GetClassInfo(allocator, records);
}
ZEL_EXPORT Result ZEL_CALL DllGetClassForm(const Guid* classId, uint32_t* size,
                                           InitInstanceHook* init, TermInstanceHook* term) {
  return FakeEntryPoints().GetClassForm(classId, size, init, term);
}
ZEL_EXPORT Result ZEL_CALL DllGetInterface(InstanceRecord* instance, const Guid* classId,
                                           const Guid* id, void** object) {
  return FakeEntryPoints().GetInterface(instance, classId, id, object);
}
ZEL_EXPORT Result ZEL_CALL DllCanUnloadNow() { return FakeEntryPoints().CanUnloadNow(); }
#if !defined(ZEL_FAKE_OMIT_CLASS_OBJECT)
// Defining ZEL_FAKE_OMIT_CLASS_OBJECT leaves this export out, which gives a module with four of
// the five entry points.
ZEL_EXPORT Result ZEL_CALL DllGetClassObject(const Guid* classId, const Guid* id, void** object) {
  return FakeEntryPoints().GetClassObject(classId, id, object);
}
#endif
}
#endif
