#include "sound_stream.h"

#include "plugin/module/creation_routines.h"

namespace zel {

SoundStreamObject::~SoundStreamObject() {
  if (input_ != nullptr) {
    if (inputOpen_) input_->Close();
    input_->Release();
  }
  // The decoder ends with the stream, without its End.
  if (decoder_ != nullptr) decoder_->Release();
  if (decodeWriter_ != nullptr) decodeWriter_->Release();
  if (decodeReader_ != nullptr) decodeReader_->Release();
}

// Reading the sound is not offered yet: these refuse.
Result ZEL_CALL SoundStreamObject::Open(uint32_t, uint32_t) { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::Close() { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::Read(void*, uint32_t, uint32_t* read) {
  if (read != nullptr) *read = 0;
  return ErrNotSupported;
}
Result ZEL_CALL SoundStreamObject::ReadRaw(void*, uint32_t, uint32_t*) { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::Write(const void*, uint32_t, uint32_t*) {
  return ErrNotSupported;
}
Result ZEL_CALL SoundStreamObject::Tell(uint32_t*) { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::Seek(uint32_t) { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::GetSize(uint32_t*) { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::Flush() { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::Control(uint32_t, uint32_t) { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::SetHostStream(HostStream*) { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::PrepareDecoder(void*) { return ErrNotSupported; }
Result ZEL_CALL SoundStreamObject::GetAnchor(Dictionary** anchor) {
  *anchor = nullptr;
  return ErrNotSupported;
}
Result ZEL_CALL SoundStreamObject::GoToAnchor(Dictionary*) { return ErrNotSupported; }

Result ZEL_CALL SoundStreamObject::GetBufferSize(uint32_t* size) {
  *size = kDecodeBufferSize;
  return Ok;
}

Result CreateSoundStream(InstanceRecord* instance, void** object) {
  return SoundStreamObject::Create(instance, object);
}

}  // namespace zel
