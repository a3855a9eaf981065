#include "sound_writer.h"

#include "plugin/module/creation_routines.h"
#include "plugin/module/host_calls.h"
#include "plugin/module/identifiers.h"

namespace zel {

SoundWriterObject::~SoundWriterObject() {
  if (source_ != nullptr) source_->Release();
  if (properties_ != nullptr) properties_->Release();
}

Result ZEL_CALL SoundWriterObject::GetDefaultProperties(Dictionary** properties) {
  return NewDictionary(Owner(), properties);
}

// The export protocol is not offered yet: these refuse.
Result ZEL_CALL SoundWriterObject::CountReceptorKinds(uint32_t*) { return ErrNotSupported; }
Result ZEL_CALL SoundWriterObject::GetReceptorKind(uint32_t, Guid*) { return ErrNotSupported; }
Result ZEL_CALL SoundWriterObject::SetSource(SoundReader*) { return ErrNotSupported; }
Result ZEL_CALL SoundWriterObject::SetProperties(Dictionary*) { return ErrNotSupported; }
Result ZEL_CALL SoundWriterObject::GetProperties(Dictionary** properties) {
  *properties = nullptr;
  return ErrNotSupported;
}
Result ZEL_CALL SoundWriterObject::UnsupportedLookup(uint32_t, uint32_t* out) {
  *out = 0;
  return ErrNotSupported;
}
Result ZEL_CALL SoundWriterObject::GetEstimate(uint32_t*) { return ErrNotSupported; }
Result ZEL_CALL SoundWriterObject::WriteToTarget(Unknown*) { return ErrNotSupported; }
Result ZEL_CALL SoundWriterObject::WriteToStream(HostStream*) { return ErrNotSupported; }

Result CreateSoundWriter(InstanceRecord* instance, void** object) {
  return SoundWriterObject::Create(instance, object);
}

}  // namespace zel
