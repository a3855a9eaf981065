#include "imports.h"

#include "guarded_receptor.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "validation_host.h"

namespace zel::validate {
const char* ChoiceName(host::Delivery choice) {
  switch (choice) {
    case host::Delivery::Plain: return "plain";
    case host::Delivery::Decoded: return "decoded";
    case host::Delivery::WholeFile: return "whole file";
    case host::Delivery::WholeFileDecoded: return "whole file decoded";
  }
  return "?";
}

Delivered PushBlocks(ValidationHost& v, SoundReader* reader, host::Delivery choice, uint32_t bufferSize,
                     size_t pushLimit) {
  Delivered d;
  auto receptor = host::Ref<GuardedReceptor>::Adopt(new GuardedReceptor(v.Host(), choice, bufferSize));
  do {
    d.result = reader->Push(receptor.Get(), IID_SoundReceptor);
    ++d.pushes;
  } while (d.result == ErrMoreData && d.pushes < pushLimit);
  d.bytes = receptor->Bytes();
  d.counts = receptor->Blocks();
  d.sizeHints = receptor->SizeHints();
  d.described = receptor->Negotiated().described;
  d.description = receptor->Negotiated().description;
  d.negotiation = receptor->Negotiated();
  d.guardDamage = receptor->GuardDamage();
  d.misuse = receptor->Misuse();
  if (receptor->Lent() && d.misuse.empty()) d.misuse = "the last buffer lent was never put back";
  return d;
}

Delivered PushStream(ValidationHost& v, SoundReader* reader, host::Delivery choice, uint32_t readSize,
                     std::optional<double> startTime, std::optional<int32_t> startFrame) {
  Delivered d;
  auto receptor = host::Ref<host::StreamReceptor>::Adopt(new host::StreamReceptor(v.Host(), choice, readSize));
  if (startTime) receptor->StartAtTime(*startTime);
  if (startFrame) receptor->StartAtFrame(*startFrame);
  d.result = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
  d.pushes = 1;
  d.bytes = receptor->Bytes();
  d.counts = receptor->Reads();
  d.described = receptor->Negotiated().described;
  d.description = receptor->Negotiated().description;
  d.negotiation = receptor->Negotiated();
  d.lastRead = receptor->LastResult();
  return d;
}

Delivered ThroughBlocks(ValidationHost& v, host::Instance& instance, Unknown* source,
                        host::Delivery choice, uint32_t bufferSize, size_t pushLimit) {
  auto reader = instance.Interface<SoundReader>(IID_SoundReader);
  if (!reader || reader->SetSource(source) != Ok) {
    Delivered d;
    d.result = ErrNoInterface;
    return d;
  }
  return PushBlocks(v, reader.Get(), choice, bufferSize, pushLimit);
}

Delivered ThroughStream(ValidationHost& v, host::Instance& instance, Unknown* source,
                        host::Delivery choice, uint32_t readSize, std::optional<double> startTime,
                        std::optional<int32_t> startFrame) {
  auto reader = instance.Interface<SoundReader>(IID_SoundReader);
  if (!reader || reader->SetSource(source) != Ok) {
    Delivered d;
    d.result = ErrNoInterface;
    return d;
  }
  return PushStream(v, reader.Get(), choice, readSize, startTime, startFrame);
}

namespace {
constexpr size_t kReadToEndLimit = 64u << 20;
}  // namespace

Result ReadToEnd(SoundStream* stream, uint32_t size, std::vector<uint8_t>* bytes) {
  bytes->clear();
  std::vector<uint8_t> chunk(size);
  for (size_t reads = 0; reads < kPushLimit; ++reads) {
    uint32_t got = 0;
    const Result r = stream->Read(chunk.data(), size, &got);
    if (got > size) got = size;
    bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + got);
    if (r == ErrEndOfData || (r == Ok && got == 0)) return Ok;
    if (r != Ok) return r;
    // The validator's files decode to a few hundred KiB: a stream that
    // brings more never ends, and is not to fill the memory before the
    // check's time-out.
    if (bytes->size() > kReadToEndLimit) break;
  }
  return ErrMoreData;
}

}  // namespace zel::validate
