#include "sound_reader.h"

#include "header_parser.h"
#include "plugin/module/creation_routines.h"

namespace zel {

SoundReaderObject::~SoundReaderObject() {
  if (source_ != nullptr) source_->Release();
  if (stream_ != nullptr) stream_->Release();
}

// Delivery is not offered yet: every operation but the header step refuses.
Result ZEL_CALL SoundReaderObject::CountReceptorKinds(uint32_t*) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::GetReceptorKind(uint32_t, Guid*) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::SetSource(Unknown*) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::SetProperties(Dictionary*) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::GetProperties(Dictionary**) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::GetDefaultProperties(Dictionary**) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::UnsupportedLookup(uint32_t, uint32_t*) {
  return ErrNotSupported;
}
Result ZEL_CALL SoundReaderObject::IgnoredPair(uint32_t, uint32_t) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::UnsupportedGet(uint32_t*) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::UnsupportedGetFlagged(uint32_t, uint8_t*, uint32_t*) {
  return ErrNotSupported;
}
Result ZEL_CALL SoundReaderObject::UnsupportedSet(uint32_t) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::Push(Unknown*, const Guid&) { return ErrNotSupported; }
Result ZEL_CALL SoundReaderObject::OpenSource(Unknown*, SoundStream**, HostStream**) {
  return ErrNotSupported;
}
Result ZEL_CALL SoundReaderObject::ReadBlock(SoundStream*, SoundReceptor*, uint32_t, uint32_t*) {
  return ErrNotSupported;
}

Result ZEL_CALL SoundReaderObject::ParseHeader(HostStream* stream,
                                               SoundDescription* description) {
  return zel::ParseHeader(Owner(), stream, description);
}

Result CreateSoundReader(InstanceRecord* instance, void** object) {
  return SoundReaderObject::Create(instance, object);
}

}  // namespace zel
