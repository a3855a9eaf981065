#pragma once

#include <zel/counted_ref.h>
#include "plugin/module/interface_object.h"
#include <zel/module_interfaces.h>

namespace zel {

// The export side: has a reader push its sound into the class's own
// receptor, which keeps nothing, so a write goes through every step against
// the host and stores no sound.
class SoundWriterObject final : public InterfaceObject<SoundWriterObject, SoundWriter> {
 public:
  explicit SoundWriterObject(InstanceRecord* owner) : InterfaceObject(owner) {}
  ~SoundWriterObject();

  // The writer starts with fresh properties; without them it is not made.
  Result Construct() { return GetDefaultProperties(properties_.Put()); }

  Result ZEL_CALL CountReceptorKinds(uint32_t* count) override;
  Result ZEL_CALL GetReceptorKind(uint32_t index, Guid* kind) override;
  Result ZEL_CALL SetSource(SoundReader* reader) override;
  Result ZEL_CALL SetProperties(Dictionary* properties) override;
  Result ZEL_CALL GetProperties(Dictionary** properties) override;
  Result ZEL_CALL GetDefaultProperties(Dictionary** properties) override;
  Result ZEL_CALL UnsupportedLookup(uint32_t value, uint32_t* out) override;
  Result ZEL_CALL GetEstimate(uint32_t* estimate) override;
  Result ZEL_CALL WriteToTarget(Unknown* target) override;
  Result ZEL_CALL WriteToStream(HostStream* stream) override;

 private:
  CountedRef<SoundReader> source_;
  CountedRef<Dictionary> properties_;
};

}  // namespace zel
