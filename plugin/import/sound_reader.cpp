#include "sound_reader.h"

#include "plugin/module/creation_routines.h"
#include "plugin/module/host_calls.h"
#include "plugin/module/zel_format.h"

namespace zel {

// The source, then the stream: the order a host sees from every reader.
SoundReaderObject::~SoundReaderObject() {
  source_.Reset();
  stream_.Reset();
}

Result ZEL_CALL SoundReaderObject::CountReceptorKinds(uint32_t* count) {
  *count = kReceptorKindCount;
  return Ok;
}

Result ZEL_CALL SoundReaderObject::GetReceptorKind(uint32_t index, Guid* kind) {
  if (index >= kReceptorKindCount) return ErrNotSupported;
  *kind = kReceptorKinds[index];
  return Ok;
}

// A new source starts over: the next Push opens it and delivers from the start.
Result ZEL_CALL SoundReaderObject::SetSource(Unknown* source) {
  source_.Replace(source);
  stream_.Reset();
  headerDone_ = false;
  deliveryPosition_ = 0;
  return Ok;
}

// The reader keeps no properties: it hands out fresh ones and ignores any.
Result ZEL_CALL SoundReaderObject::SetProperties(Dictionary*) { return Ok; }

Result ZEL_CALL SoundReaderObject::GetProperties(Dictionary** properties) {
  return GetDefaultProperties(properties);
}

Result ZEL_CALL SoundReaderObject::GetDefaultProperties(Dictionary** properties) {
  return NewDictionary(Owner(), properties);
}

Result ZEL_CALL SoundReaderObject::UnsupportedLookup(uint32_t, uint32_t* out) {
  if (out != nullptr) *out = 0;
  return ErrNotSupported;
}

Result ZEL_CALL SoundReaderObject::IgnoredPair(uint32_t, uint32_t) { return StatusIgnored; }

Result ZEL_CALL SoundReaderObject::UnsupportedGet(uint32_t* out) {
  if (out != nullptr) *out = 0;
  return ErrNotSupported;
}

Result ZEL_CALL SoundReaderObject::UnsupportedGetFlagged(uint32_t, uint8_t* flag, uint32_t* out) {
  if (flag != nullptr) *flag = 0;
  if (out != nullptr) *out = 0;
  return ErrNotSupported;
}

Result ZEL_CALL SoundReaderObject::UnsupportedSet(uint32_t) { return ErrNotSupported; }

Result CreateSoundReader(InstanceRecord* instance, void** object) {
  return SoundReaderObject::Create(instance, object);
}

}  // namespace zel
