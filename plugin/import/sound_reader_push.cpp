#include <zel/identifiers.h>

#include "header_parser.h"
#include "plugin/export/own_receptor.h"
#include "plugin/module/host_answer.h"
#include "plugin/module/host_calls.h"
#include "plugin/module/zel_format.h"
#include "sound_reader.h"

namespace zel {

Result ZEL_CALL SoundReaderObject::Push(Unknown* receptor, const Guid& kind) {
  // Sound goes only to a receptor that chose its form and was told it: one
  // that takes over from another starts a delivery of its own.
  if (headerDone_ && !NegotiatedWith(receptor)) EndHeldDelivery();
  // Every receptor kind learns the sound and chooses its delivery.
  if (!headerDone_) {
    const Result r = HeaderStep(static_cast<DescribedReceptor*>(receptor));
    if (r != Ok) return r;
    receptor_ = receptor;
    ownReceptor_ = IsOwnReceptor(receptor);
  }
  if (kind == IID_SoundReceptor) return DeliverBlock(static_cast<SoundReceptor*>(receptor));
  if (kind == IID_SoundStreamReceptor) return HandOver(static_cast<SoundStreamReceptor*>(receptor));
  return ErrNotSupported;
}

Result ZEL_CALL SoundReaderObject::ParseHeader(HostStream* stream,
                                               SoundDescription* description) {
  return zel::ParseHeader(Owner(), stream, description);
}

// The file through the host's file service, under the format's registered
// name, attached to the instance's own sound stream.
Result ZEL_CALL SoundReaderObject::OpenSource(Unknown* source, SoundStream** stream,
                                              HostStream** hostStream) {
  CountedRef<FileService> files;
  CountedRef<FormatService> formats;
  Result r = FromHost(CreateHostService(Owner(), IID_FileService, &files));
  if (r != Ok) return r;
  if ((r = FromHost(CreateHostService(Owner(), IID_FormatService, &formats))) != Ok) return r;

  FileFormatSpec formatSpec{};
  formatSpec.One = 1;
  formatSpec.AllOnes = 0xFFFFFFFF;
  formatSpec.MaxPositive = 0x7FFFFFFF;
  if ((r = FromHost(formats->LookupFormat(kZelFormatName, &formatSpec))) != Ok) return r;
  if ((r = FromHost(files->OpenReadStream(source, &formatSpec, hostStream))) != Ok) return r;
  if ((r = FromHost(QueryInterface(IID_SoundStream, reinterpret_cast<void**>(stream)))) != Ok)
    return r;
  (*stream)->SetHostStream(*hostStream);
  return Ok;
}

// Opens the source, parses its header, negotiates and describes the sound,
// and prepares the decoder when the receptor chose one.
Result SoundReaderObject::HeaderStep(DescribedReceptor* receptor) {
  InstanceRecord* owner = Owner();
  owner->DeliveryFlags = 0;
  // A stream left by a header step that failed has no file stream at hand
  // any more: the source is opened again.
  stream_.Reset();
  handedOver_ = false;
  CountedRef<HostStream> file;
  Result r = OpenSource(source_.Get(), stream_.Put(), file.Put());
  if (r != Ok) return r;
  if ((r = FromHost(stream_->Open(0, 2))) != Ok) return r;
  if ((r = ParseHeader(file.Get(), &owner->Description)) != Ok) return r;
  owner->SavedDataPosition = owner->Description.DataPosition;
  owner->SavedDataSize = owner->Description.DataSize;
  if ((r = Negotiate(receptor)) != Ok) return r;
  // The file as stored is no sound to decode: its header would come out of
  // the decoder as noise.
  constexpr uint32_t kWholeFileDecoded = DeliverWholeFile | DeliverDecoded;
  if ((owner->DeliveryFlags & kWholeFileDecoded) == kWholeFileDecoded) return ErrNotSupported;
  if ((r = FromHost(receptor->SetDescription(&owner->Description))) != Ok) return r;
  file.Reset();  // the sound stream holds its own
  // Without its decoder the stream cannot deliver what was agreed: the next
  // Push starts over.
  if ((r = FromHost(stream_->PrepareDecoder(this))) != Ok) return r;
  headerDone_ = true;
  return Ok;
}

// The receptor answers by overwriting the first entry of each list: the
// whole file instead of plain data, the decoder instead of none.
Result SoundReaderObject::Negotiate(DescribedReceptor* receptor) {
  InstanceRecord* owner = Owner();
  SoundDescription& d = owner->Description;
  const uint32_t rate = d.SampleRate;
  const uint32_t bits = d.BitsPerSample;
  Guid formats[2] = {NullId, NativeFileFormat};
  Guid decoders[2] = {NullId, d.DecoderClassId};
  const Result r =
      FromHost(receptor->NegotiateFormat(1, &rate, 0, 1, &bits, 2, formats, 2, decoders));
  if (r != Ok) return r;

  d.DataFormatId = formats[0];
  d.DecoderClassId = decoders[0];
  if (!formats[0].IsNull()) owner->DeliveryFlags |= DeliverWholeFile;
  if (!decoders[0].IsNull()) owner->DeliveryFlags |= DeliverDecoded;
  if ((owner->DeliveryFlags & DeliverWholeFile) == 0) {
    const uint32_t base = owner->SavedDataPosition;
    d.DataPosition = d.DataPosition - base;
    d.StartPosition = d.StartPosition - base;
    d.EndPosition = d.EndPosition - base;
  }
  return Ok;
}

// One block per Push; the last one ends the delivery and the next Push
// starts over from the header. So does a failure: a retry gets the whole
// sound again, never a block twice or sound decoded from a decoder that has
// moved past what was delivered.
Result SoundReaderObject::DeliverBlock(SoundReceptor* receptor) {
  uint32_t sizeHint = 0;
  Result r = FromHost(stream_->GetSize(&sizeHint));
  if (r == Ok) r = ReadBlock(stream_.Get(), receptor, sizeHint, &deliveryPosition_);
  if (r == Ok) return ErrMoreData;
  EndDelivery();
  return r == ErrEndOfData ? Ok : r;
}

// The stream goes over from its start; handed over anywhere else, it would
// lose the sound before that point without a word. Only a failure ends the
// hold on it (a status such as StatusIgnored is a success), and then the
// stream is let go unclosed: the receptor may have kept it and read on. The
// next Push gets a fresh stream and decoder.
Result SoundReaderObject::HandOver(SoundStreamReceptor* receptor) {
  Result r = stream_->Seek(0);
  if (!Failed(r)) r = receptor->SetStream(stream_.Get());
  if (Failed(r)) {
    LetGoOfStream();
  } else {
    handedOver_ = true;
  }
  return r;
}

bool SoundReaderObject::NegotiatedWith(const void* receptor) const {
  return receptor == receptor_ || (ownReceptor_ && IsOwnReceptor(receptor));
}

// A stream that went to a receptor may still be read by it: it is let go,
// not closed. Blocks under way end as a failed block ends them.
void SoundReaderObject::EndHeldDelivery() {
  if (handedOver_) {
    LetGoOfStream();
  } else {
    EndDelivery();
  }
}

void SoundReaderObject::EndDelivery() {
  stream_->Close();
  LetGoOfStream();
}

void SoundReaderObject::LetGoOfStream() {
  stream_.Reset();
  headerDone_ = false;
  deliveryPosition_ = 0;
  receptor_ = nullptr;
  ownReceptor_ = false;
  handedOver_ = false;
}

bool SoundReaderObject::SoundRemains(uint32_t position, uint32_t size) const {
  if (position >= size) return false;
  const InstanceRecord* owner = Owner();
  // The lone last byte of an odd 16-bit chunk is no sound; any byte of the
  // whole file, or of smaller samples, is.
  const uint32_t bits = owner->Description.BitsPerSample;
  if ((owner->DeliveryFlags & DeliverWholeFile) != 0 || bits <= 8) return true;
  return uint64_t{size - position} * 8 >= bits;
}

// Only the stream's end of data ends a delivery: a short block does not, and
// a failing read is reported, not taken for the end. The next block starts
// where this one left the stream, which for decoded sound is where the
// decoder stopped reading, not the count of decoded bytes.
Result ZEL_CALL SoundReaderObject::ReadBlock(SoundStream* stream, SoundReceptor* receptor,
                                             uint32_t sizeHint, uint32_t* position) {
  // A receptor that lends nothing gets nothing read into unset memory.
  void* buffer = nullptr;
  uint32_t capacity = 0;
  Result r = FromHost(receptor->GetBuffer(sizeHint, &buffer, &capacity));
  if (r != Ok) return r;
  // A null buffer reads nothing, whatever capacity comes with it.
  if (buffer == nullptr) capacity = 0;

  // A buffer with no room would have every Push answer ErrMoreData without
  // reading, and a host that pushes on would never end: sound left is
  // refused, none left ends the delivery. Only the class's own receptor
  // lends nothing by design.
  if (capacity == 0 && !IsOwnReceptor(receptor)) {
    r = FromHost(receptor->PutBuffer(buffer, 0));
    if (r != Ok) return r;
    return SoundRemains(*position, sizeHint) ? ErrNotSupported : ErrEndOfData;
  }

  uint32_t count = 0;
  r = FromHost(stream->Seek(*position));
  if (r == Ok) {
    r = FromHost(stream->Read(buffer, capacity, &count));
    if (count > capacity) count = capacity;
  }
  if (r == Ok) {
    r = FromHost(stream->Tell(position));
  } else if (r == ErrEndOfData) {
    // The end of the data completes the delivery; where the stream stands
    // after it matters to no later block.
    uint32_t after = 0;
    if (!Failed(stream->Tell(&after))) *position = after;
  }
  // The buffer goes back in every case, with what it holds.
  const Result put = FromHost(receptor->PutBuffer(buffer, count));
  if (r != Ok && r != ErrEndOfData) return r;
  return put != Ok ? put : r;
}

}  // namespace zel
