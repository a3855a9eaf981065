#include "sound_stream.h"

#include "plugin/module/creation_routines.h"
#include "plugin/module/host_answer.h"

namespace zel {

SoundStreamObject::~SoundStreamObject() {
  if (input_ && inputOpen_) input_->Close();
  input_.Reset();
  // The decoder goes without its End: the stream it would finish on is gone.
  ReleaseDecoder(false);
}

Result ZEL_CALL SoundStreamObject::SetHostStream(HostStream* stream) {
  // Attaching does not open: the caller opens through this object.
  input_.Replace(stream);
  inputOpen_ = false;
  return Ok;
}

Result ZEL_CALL SoundStreamObject::Open(uint32_t mode, uint32_t access) {
  if (!input_) return ErrNotReady;
  if (inputOpen_) return Ok;
  const Result r = input_->Open(mode, access);
  if (!Failed(r)) inputOpen_ = true;
  return r;
}

Result ZEL_CALL SoundStreamObject::Close() {
  if (!input_) return ErrNotReady;
  if (!inputOpen_) return Ok;
  const Result r = input_->Close();
  inputOpen_ = false;
  ReleaseDecoder(true);
  return r;
}

Result ZEL_CALL SoundStreamObject::ReadRaw(void* buffer, uint32_t count, uint32_t* read) {
  if (!input_) return ErrNotReady;
  return input_->Read(buffer, count, read);
}

Result ZEL_CALL SoundStreamObject::Tell(uint32_t* position) {
  if (!input_) return ErrNotReady;
  if (WholeFile()) return input_->Tell(position);
  uint32_t filePosition = 0;
  const Result r = input_->Tell(&filePosition);
  if (Failed(r)) return r;
  *position = filePosition - Form().dataPosition;
  return Ok;
}

Result ZEL_CALL SoundStreamObject::Seek(uint32_t position) {
  if (!input_) return ErrNotReady;
  const Result r = input_->Seek(WholeFile() ? position : position + Form().dataPosition);
  // A decoder's state runs on from block to block: sound read again from the
  // start (the same stream handed over again, blocks after a hand-over) is
  // decoded from a fresh Begin, not from where the last reading left it. A
  // seek that succeeds with a status has moved all the same.
  if (!Failed(r) && position == 0 && decoderBegun_) RestartDecoder();
  return r;
}

Result ZEL_CALL SoundStreamObject::GetSize(uint32_t* size) {
  if (!input_) return ErrNotReady;
  if (WholeFile()) return input_->GetSize(size);
  *size = Form().dataSize;
  return Ok;
}

Result ZEL_CALL SoundStreamObject::Flush() {
  if (!input_) return ErrNotReady;
  return input_->Flush();
}

Result ZEL_CALL SoundStreamObject::Control(uint32_t a, uint32_t b) {
  if (!input_) return ErrNotReady;
  return input_->Control(a, b);
}

Result ZEL_CALL SoundStreamObject::GetBufferSize(uint32_t* size) {
  *size = kDecodeBufferSize;
  return Ok;
}

Result CreateSoundStream(InstanceRecord* instance, void** object) {
  return SoundStreamObject::Create(instance, object);
}

}  // namespace zel
