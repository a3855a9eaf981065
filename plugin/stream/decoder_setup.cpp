#include "plugin/module/host_answer.h"
#include "plugin/module/host_calls.h"
#include <zel/identifiers.h>
#include "sound_stream.h"

namespace zel {

// The decode buffer as two views of one handle: the decoder writes a block
// through one from position 0, the read copies it out through the other.
Result ZEL_CALL SoundStreamObject::PrepareDecoder(void*) {
  // A second header step on the same stream replaces the earlier set-up.
  ReleaseDecoder(true);
  // The delivery is agreed: the stream keeps its form from here on.
  form_ = FormOf(*Owner());
  formFixed_ = true;
  if (Owner()->Description.DecoderClassId.IsNull()) return Ok;

  CountedRef<HandleStreamService> streams;
  const Result r = SetUpDecoder(&streams);
  if (r != Ok) ReleaseDecoder(false);
  return r;
}

Result SoundStreamObject::SetUpDecoder(CountedRef<HandleStreamService>* streams) {
  uint32_t bufferSize = 0;
  Result r = GetBufferSize(&bufferSize);
  if (r != Ok) return r;

  HostCallback* callback = Owner()->Header.Callback;
  // The service stays with the buffer, so the buffer can always go back.
  if ((r = FromHost(callback->QueryInterface(IID_HandleService, handleService_.PutVoid()))) != Ok)
    return r;
  decodeHandle_ = handleService_->AllocHandle(bufferSize);
  if (decodeHandle_ == 0) return ErrOutOfMemory;

  if ((r = FromHost(CreateHostService(Owner(), IID_HandleStreamService, streams))) != Ok) return r;
  r = FromHost((*streams)->OpenHandleStream(decodeHandle_, 0, 0, 1, 0, decodeWriter_.Put()));
  if (r != Ok) return r;
  if ((r = FromHost(decodeWriter_->Open(2, 2))) != Ok) return r;
  r = FromHost((*streams)->OpenHandleStream(decodeHandle_, 1, 1, 0, 0, decodeReader_.Put()));
  if (r != Ok) return r;
  if ((r = FromHost(decodeReader_->Open(0, 2))) != Ok) return r;

  r = FromHost(callback->CreateInstance(Owner()->Description.DecoderClassId,
                                        IID_SoundStreamFilter, decoder_.PutVoid()));
  decoderBegun_ = false;
  return r;
}

// One order for every way the decoder goes, a set-up cut short included:
// the decoder, then the writer before the reader, as the destructor does.
void SoundStreamObject::ReleaseDecoder(bool endDecoder) {
  if (decoder_ && decoderBegun_ && endDecoder) decoder_->End(input_.Get(), decodeWriter_.Get());
  decoder_.Reset();
  decoderBegun_ = false;
  blockProperties_.Reset();
  decodeWriter_.Reset();
  decodeReader_.Reset();
  GiveBackDecodeHandle();
}

void SoundStreamObject::RestartDecoder() {
  decoder_->End(input_.Get(), decodeWriter_.Get());
  decoderBegun_ = false;
}

// The handle goes back once, after both streams on it are gone, to the
// service it came from.
void SoundStreamObject::GiveBackDecodeHandle() {
  if (decodeHandle_ != 0 && handleService_) handleService_->FreeHandle(decodeHandle_);
  decodeHandle_ = 0;
  handleService_.Reset();
}

}  // namespace zel
