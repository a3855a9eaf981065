#include "sound_writer.h"

#include "plugin/module/creation_routines.h"
#include "plugin/module/host_answer.h"
#include "plugin/module/host_calls.h"
#include <zel/identifiers.h>

namespace zel {
namespace {

// True when the reader lists SoundReceptor among its kinds. A reader whose
// kinds cannot be read lists none.
bool DeliversToSoundReceptor(SoundReader* reader) {
  uint32_t count = 0;
  if (reader->CountReceptorKinds(&count) != Ok) return false;
  for (int32_t index = 0; index < static_cast<int32_t>(count); ++index) {
    Guid kind{};
    if (reader->GetReceptorKind(static_cast<uint32_t>(index), &kind) != Ok) return false;
    if (kind == IID_SoundReceptor) return true;
  }
  return false;
}

}  // namespace

SoundWriterObject::~SoundWriterObject() {
  source_.Reset();
  properties_.Reset();
}

Result ZEL_CALL SoundWriterObject::CountReceptorKinds(uint32_t* count) {
  *count = 1;
  return Ok;
}

Result ZEL_CALL SoundWriterObject::GetReceptorKind(uint32_t index, Guid* kind) {
  if (index != 0) return ErrNotSupported;
  *kind = IID_SoundReceptor;
  return Ok;
}

Result ZEL_CALL SoundWriterObject::SetSource(SoundReader* reader) {
  if (reader == nullptr) return ErrNotSupported;
  if (!DeliversToSoundReceptor(reader)) return ErrReceptorNotSupported;
  source_.Replace(reader);
  return Ok;
}

// Without a Dictionary the writer keeps the one it has.
Result ZEL_CALL SoundWriterObject::SetProperties(Dictionary* properties) {
  if (properties == nullptr) return ErrNotSupported;
  properties_.Replace(properties);
  return Ok;
}

Result ZEL_CALL SoundWriterObject::GetProperties(Dictionary** properties) {
  *properties = properties_.Get();
  if (*properties != nullptr) (*properties)->AddRef();
  return Ok;
}

Result ZEL_CALL SoundWriterObject::GetDefaultProperties(Dictionary** properties) {
  return NewDictionary(Owner(), properties);
}

Result ZEL_CALL SoundWriterObject::UnsupportedLookup(uint32_t, uint32_t* out) {
  if (out != nullptr) *out = 0;
  return ErrNotSupported;
}

Result ZEL_CALL SoundWriterObject::GetEstimate(uint32_t* estimate) {
  if (!source_) return ErrNotSupported;
  *estimate = 0xFFFFFFFF;
  return Ok;
}

// Opens the target, writes to it and closes it; the stream and the service
// go back, in that order, whatever happened.
Result ZEL_CALL SoundWriterObject::WriteToTarget(Unknown* target) {
  if (!source_) return ErrNotSupported;
  CountedRef<FileService> files;
  Result r = FromHost(CreateHostService(Owner(), IID_FileService, &files));
  if (r != Ok) return r;
  CountedRef<HostStream> stream;
  if ((r = FromHost(files->OpenWriteStream(target, stream.Put()))) != Ok) return r;
  if ((r = FromHost(stream->Open(2, 0))) != Ok) return r;
  r = WriteToStream(stream.Get());
  if (r == Ok) stream->Flush();
  stream->Close();
  return r;
}

Result ZEL_CALL SoundWriterObject::WriteToStream(HostStream* stream) {
  if (!source_) return ErrNotSupported;
  CountedRef<SoundReceptor> receptor;
  Result r = FromHost(QueryInterface(IID_SoundReceptor, receptor.PutVoid()));
  if (r != Ok) return r;
  // The receptor is lent the stream, without a reference of its own.
  receptor->SetOutputStream(stream);
  return source_->Push(receptor.Get(), IID_SoundReceptor);
}

Result CreateSoundWriter(InstanceRecord* instance, void** object) {
  return SoundWriterObject::Create(instance, object);
}

}  // namespace zel
