#include <new>

#include "own_receptor.h"
#include "plugin/module/creation_routines.h"
#include "plugin/module/interface_object.h"
#include <zel/module_interfaces.h>

namespace zel {
namespace {

// The class's own receptor accepts every call and keeps nothing, so an export
// through the class writes no sound. It lends no buffer.
class SoundReceptorObject final : public InterfaceObject<SoundReceptorObject, SoundReceptor> {
 public:
  explicit SoundReceptorObject(InstanceRecord* owner) : InterfaceObject(owner) {}

  Result ZEL_CALL SetOutputStream(HostStream*) override { return Ok; }
  Result ZEL_CALL ReservedOperation(uint32_t) override { return Ok; }
  Result ZEL_CALL NegotiateFormat(uint32_t, const uint32_t*, uint32_t, uint32_t, const uint32_t*,
                                  uint32_t, Guid*, uint32_t, Guid*) override {
    return Ok;
  }
  Result ZEL_CALL SetDescription(SoundDescription*) override { return Ok; }
  Result ZEL_CALL GetBuffer(uint32_t, void**, uint32_t*) override { return Ok; }
  Result ZEL_CALL PutBuffer(void*, uint32_t) override { return Ok; }
};

}  // namespace

// Objects of one class share one operations table: the receptor is ours when
// its table is that of an object made here, which is never used or destroyed.
bool IsOwnReceptor(const void* receptor) {
  alignas(SoundReceptorObject) static unsigned char storage[sizeof(SoundReceptorObject)];
  static const void* const table =
      *reinterpret_cast<const void* const*>(new (storage) SoundReceptorObject(nullptr));
  return receptor != nullptr && *static_cast<const void* const*>(receptor) == table;
}

Result CreateSoundReceptor(InstanceRecord* instance, void** object) {
  return SoundReceptorObject::Create(instance, object);
}

}  // namespace zel
