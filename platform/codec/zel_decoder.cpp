#include "platform/codec/zel_decoder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include <zel/host_objects.h>
#include <zel/identifiers.h>
#include "platform/codec/catalogue.h"
#include "platform/codec/decoder.h"

namespace zel::codec {
namespace {

// Every object answers the root interface as well as its own.
constexpr Guid kRootInterface =
    Guid::Make(0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

constexpr const char* kSizeKey = "SoundStreamFilter_iSize";
constexpr const char* kChannelsKey = "SoundStreamFilter_iNumChannels";
constexpr const char* kCodecKey = "ZelCodecClassID";

// Both buffers are made with the object, so a block costs no allocation; one
// write hands the output up to this many bytes.
constexpr uint32_t kBufferBytes = 64 * 1024;

// Hosts may say success with a status (bit 31 clear), as COM does.
Result OkUnlessFailed(Result r) { return (r & 0x80000000u) != 0 ? r : Ok; }

Result GetInt32(Dictionary& properties, const char* key, uint32_t& value) {
  return OkUnlessFailed(properties.Get(kTypeInt32, &value, sizeof value, key));
}

// The largest input chunk whose decoded bytes fit the output buffer.
uint32_t InputChunkFor(const Decoder& decoder) {
  uint32_t chunk = kBufferBytes;
  while (2 * decoder.MaxSamples(chunk) > kBufferBytes) chunk /= 2;
  return chunk;
}

class ZelDecoderFilter final : public SoundStreamFilter {
 public:
  ZelDecoderFilter() : input_(new uint8_t[kBufferBytes]), output_(new uint8_t[kBufferBytes]) {}

  Result ZEL_CALL QueryInterface(const Guid& id, void** object) noexcept override {
    if (object == nullptr) return ErrNoInterface;
    if (id != IID_SoundStreamFilter && id != kRootInterface) {
      *object = nullptr;
      return ErrNoInterface;
    }
    AddRef();
    *object = static_cast<SoundStreamFilter*>(this);
    return Ok;
  }

  uint32_t ZEL_CALL AddRef() noexcept override { return ++references_; }

  uint32_t ZEL_CALL Release() noexcept override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // A failed Begin leaves the object as before any Begin: no properties, so
  // Process refuses until a Begin succeeds.
  Result ZEL_CALL Begin(HostStream*, HostStream*, Dictionary* properties) noexcept override {
    if (properties == nullptr) {
      ReleaseProperties();
      return ErrNotReady;
    }
    uint32_t codecId = 0;
    const CatalogueEntry* codec =
        GetInt32(*properties, kCodecKey, codecId) == Ok ? FindById(codecId) : nullptr;
    if (codec == nullptr) {
      ReleaseProperties();
      return ErrBadFormat;
    }
    // The new reference first: Begin may be given the Dictionary it holds.
    properties->AddRef();
    ReleaseProperties();
    properties_ = properties;
    UseCodec(*codec);
    return Ok;
  }

  Result ZEL_CALL Process(HostStream* source, HostStream* output) noexcept override {
    if (properties_ == nullptr || source == nullptr || output == nullptr) return ErrNotReady;
    uint32_t size = 0, channels = 0, codecId = 0;
    if (Result r = GetInt32(*properties_, kSizeKey, size)) return r;
    if (Result r = GetInt32(*properties_, kChannelsKey, channels)) return r;
    if (Result r = GetInt32(*properties_, kCodecKey, codecId)) return r;
    const CatalogueEntry* layout = FindLayout(codecId, channels);
    if (layout == nullptr) return ErrBadFormat;
    if (layout->codecId != codec_->codecId) UseCodec(*layout);
    return Decode(*source, *output, size);
  }

  Result ZEL_CALL End(HostStream*, HostStream*) noexcept override {
    ReleaseProperties();
    return Ok;
  }

 private:
  ~ZelDecoderFilter() { ReleaseProperties(); }

  void ReleaseProperties() {
    if (properties_ != nullptr) properties_->Release();
    properties_ = nullptr;
  }

  // A codec starts from its initial state, also when it was used before.
  void UseCodec(const CatalogueEntry& codec) {
    codec_ = &codec;
    decoder_ = Decoder(codec.kind);
    inputChunk_ = InputChunkFor(decoder_);
  }

  // A short read is the end of the source: the host's streams report their
  // end with a short count, some also with ErrEndOfData.
  Result Decode(HostStream& source, HostStream& output, uint32_t size) {
    for (uint32_t left = size; left > 0;) {
      const uint32_t want = std::min(left, inputChunk_);
      uint32_t got = 0;
      const Result r = OkUnlessFailed(source.Read(input_.get(), want, &got));
      if (r != Ok && r != ErrEndOfData) return r;
      got = std::min(got, want);
      const size_t bytes = decoder_.DecodeBytes(input_.get(), got, output_.get(), ByteOrder::BigEndian);
      if (Result w = WriteAll(output, static_cast<uint32_t>(bytes))) return w;
      if (r == ErrEndOfData || got < want) return ErrFilterNonFatal;
      left -= got;
    }
    return Ok;
  }

  // An output that takes nothing more is full: what it took is kept, and the
  // caller goes on with it.
  Result WriteAll(HostStream& output, uint32_t count) {
    for (uint32_t at = 0; at < count;) {
      uint32_t written = 0;
      if (Result r = OkUnlessFailed(output.Write(output_.get() + at, count - at, &written)))
        return r;
      if (written == 0) return ErrOutOfMemory;
      at += std::min(written, count - at);
    }
    return Ok;
  }

  uint32_t references_ = 1;
  Dictionary* properties_ = nullptr;
  // The codec of the blocks, chosen by Begin; Process refuses before.
  const CatalogueEntry* codec_ = nullptr;
  Decoder decoder_{CodecKind::Pcm16};
  uint32_t inputChunk_ = 0;
  std::unique_ptr<uint8_t[]> input_;
  std::unique_ptr<uint8_t[]> output_;
};

}  // namespace

Result CreateZelDecoder(const Guid& interfaceId, void** object) noexcept {
  if (object == nullptr) return ErrNoInterface;
  *object = nullptr;
  if (interfaceId != IID_SoundStreamFilter) return ErrNoInterface;
  try {
    *object = static_cast<SoundStreamFilter*>(new ZelDecoderFilter);
    return Ok;
  } catch (const std::bad_alloc&) {
    return ErrOutOfMemory;
  }
}

}  // namespace zel::codec
