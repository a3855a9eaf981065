#include <zel/identifiers.h>

#include "header_parser.h"
#include "plugin/module/host_calls.h"
#include "plugin/module/zel_format.h"
#include "sound_reader.h"

namespace zel {
namespace {

// Failures have the top bit set; other non-zero answers are statuses.
bool IsFailure(Result r) { return (r & 0x80000000u) != 0; }

}  // namespace

Result ZEL_CALL SoundReaderObject::Push(Unknown* receptor, const Guid& kind) {
  // Every receptor kind learns the sound and chooses its delivery.
  if (!headerDone_) {
    const Result r = HeaderStep(static_cast<DescribedReceptor*>(receptor));
    if (r != Ok) return r;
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
  Result r = CreateHostService(Owner(), IID_FileService, &files);
  if (r != Ok) return r;
  if ((r = CreateHostService(Owner(), IID_FormatService, &formats)) != Ok) return r;

  FileFormatSpec formatSpec{};
  formatSpec.One = 1;
  formatSpec.AllOnes = 0xFFFFFFFF;
  formatSpec.MaxPositive = 0x7FFFFFFF;
  if ((r = formats->LookupFormat(kZelFormatName, &formatSpec)) != Ok) return r;
  if ((r = files->OpenReadStream(source, &formatSpec, hostStream)) != Ok) return r;
  if ((r = QueryInterface(IID_SoundStream, reinterpret_cast<void**>(stream))) != Ok) return r;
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
  CountedRef<HostStream> file;
  Result r = OpenSource(source_.Get(), stream_.Put(), file.Put());
  if (r != Ok) return r;
  if ((r = stream_->Open(0, 2)) != Ok) return r;
  if ((r = ParseHeader(file.Get(), &owner->Description)) != Ok) return r;
  owner->SavedDataPosition = owner->Description.DataPosition;
  owner->SavedDataSize = owner->Description.DataSize;
  if ((r = Negotiate(receptor)) != Ok) return r;
  if ((r = receptor->SetDescription(&owner->Description)) != Ok) return r;
  file.Reset();  // the sound stream holds its own
  // Without its decoder the stream cannot deliver what was agreed: the next
  // Push starts over.
  if ((r = stream_->PrepareDecoder(this)) != Ok) return r;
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
  const Result r = receptor->NegotiateFormat(1, &rate, 0, 1, &bits, 2, formats, 2, decoders);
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
  Result r = stream_->GetSize(&sizeHint);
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
  if (!IsFailure(r)) r = receptor->SetStream(stream_.Get());
  if (IsFailure(r)) LetGoOfStream();
  return r;
}

void SoundReaderObject::EndDelivery() {
  stream_->Close();
  LetGoOfStream();
}

void SoundReaderObject::LetGoOfStream() {
  stream_.Reset();
  headerDone_ = false;
  deliveryPosition_ = 0;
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
  Result r = receptor->GetBuffer(sizeHint, &buffer, &capacity);
  if (r != Ok) return r;

  uint32_t count = 0;
  r = stream->Seek(*position);
  if (r == Ok) {
    r = stream->Read(buffer, capacity, &count);
    if (count > capacity) count = capacity;
  }
  if (r == Ok) {
    r = stream->Tell(position);
  } else if (r == ErrEndOfData) {
    // The end of the data completes the delivery; where the stream stands
    // after it matters to no later block.
    uint32_t after = 0;
    if (stream->Tell(&after) == Ok) *position = after;
  }
  // The buffer goes back in every case, with what it holds.
  const Result put = receptor->PutBuffer(buffer, count);
  if (r != Ok && r != ErrEndOfData) return r;
  return put != Ok ? put : r;
}

}  // namespace zel
