#include <cstring>
#include <string>
#include <vector>

#include "probe/guarded_buffer.h"
#include "probe/host_proxies.h"
#include "probe/lent_copy.h"
#include "probe/module_proxies.h"
#include <zel/module_interfaces.h>

namespace zel::probe {
namespace {

// The field of the description at a byte's offset, for a breach line.
std::string DescriptionField(size_t offset) {
  struct Field {
    size_t start;
    const char* name;
  };
  static const Field kFields[] = {
      {0, "DataPosition"}, {4, "DataSize"}, {8, "StartPosition"}, {12, "Reserved"},
      {32, "EndPosition"}, {36, "EndFrame"}, {40, "FrameCount"}, {44, "SampleRate"},
      {48, "AvgBytesPerSec"}, {52, "DecoderClassId"}, {68, "BitsPerSample"},
      {72, "BytesPerSample"}, {76, "Channels"}, {80, "BytesPerFrame"}, {84, "DataFormatId"},
      {100, "CodecFormatBytes"}};
  if (offset >= sizeof(SoundDescription)) return "past its end, at offset " + Number(offset);
  const Field* field = &kFields[0];
  for (const Field& next : kFields)
    if (next.start <= offset) field = &next;
  return std::string(field->name) + " (offset " + Number(offset) + ")";
}

// Whether an answer is one of the entries offered.
bool Offered(const Guid& answer, const std::vector<Guid>& offer) {
  // An empty offer matches nothing, so callers test for that first.
  for (const Guid& entry : offer)
    if (entry == answer) return true;
  return false;
}

// Slots 3 to 6, which both kinds of receptor share.
template <class I>
class ReceptorProxy : public Proxy<I> {
 public:
  using Proxy<I>::Proxy;
  using Proxy<I>::In;
  using Proxy<I>::Name;

  Result ZEL_CALL SetOutputStream(HostStream* stream) override {
    Call call(*this, "SetOutputStream", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(stream, Kind::HostStream, Toward::Host);
    return HostAnswer(*this, "SetOutputStream", In()->SetOutputStream(lent.As<HostStream>()));
  }
  Result ZEL_CALL ReservedOperation(uint32_t value) override {
    Call call(*this, "ReservedOperation", ZEL_PROBE_ARGS(Number(value)));
    if (call.Dead()) return ErrNotSupported;
    return In()->ReservedOperation(value);
  }
  Result ZEL_CALL NegotiateFormat(uint32_t rateCount, const uint32_t* rates, uint32_t zero,
                                  uint32_t depthCount, const uint32_t* depths,
                                  uint32_t formatCount, Guid* formats, uint32_t decoderCount,
                                  Guid* decoders) override {
    Call call(*this, "NegotiateFormat",
              ZEL_PROBE_ARGS(Number(rateCount) + "," + Number(depthCount) + "," +
                             Number(formatCount) + "," + Number(decoderCount)));
    if (call.Dead()) return ErrNotSupported;
    const std::vector<Guid> formatOffer(formats, formats + (formats ? formatCount : 0));
    const std::vector<Guid> decoderOffer(decoders, decoders + (decoders ? decoderCount : 0));
    const Result r = HostAnswer(*this, "NegotiateFormat",
                                In()->NegotiateFormat(rateCount, rates, zero, depthCount, depths,
                                                      formatCount, formats, decoderCount, decoders));
    if (!formatOffer.empty() && !Offered(formats[0], formatOffer))
      Breach(rules::kNegotiateFromOffer,
             Name() + ".NegotiateFormat(...) -> " + ResultText(r) + ", formats[0] = " +
                 GuidText(formats[0]) + ", which was not offered");
    if (!decoderOffer.empty() && !Offered(decoders[0], decoderOffer))
      Breach(rules::kNegotiateFromOffer,
             Name() + ".NegotiateFormat(...) -> " + ResultText(r) + ", decoders[0] = " +
                 GuidText(decoders[0]) + ", which was not offered");
    const bool wholeFile = !formatOffer.empty() && formats[0] != Guid{} &&
                           Offered(formats[0], formatOffer);
    const bool decoded = !decoderOffer.empty() && decoders[0] != Guid{} &&
                         Offered(decoders[0], decoderOffer);
    if ((r & 0x80000000u) == 0 && wholeFile && decoded)
      Breach(rules::kWholeFileWithDecoder,
             Name() + ".NegotiateFormat(...) -> " + ResultText(r) + ", formats[0] = " +
                 GuidText(formats[0]) + " (the whole file) with decoders[0] = " +
                 GuidText(decoders[0]));
    return r;
  }
  Result ZEL_CALL SetDescription(SoundDescription* description) override {
    Call call(*this, "SetDescription", "");
    if (call.Dead()) return ErrNotSupported;
    LentCopy copy(description, sizeof(SoundDescription), Name() + ".SetDescription(description)",
                  DescriptionField);
    return HostAnswer(*this, "SetDescription",
                      In()->SetDescription(static_cast<SoundDescription*>(copy.Data())));
  }
};

// Lends the module a buffer of its own with guard bytes around it; the sound
// put into it goes into the host's buffer at PutBuffer.
class BlockReceptorProxy final : public ReceptorProxy<SoundReceptor>, public LentBuffers {
 public:
  explicit BlockReceptorProxy(void* inner)
      : ReceptorProxy("SoundReceptor", inner, Toward::Module) {}

  Result ZEL_CALL GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) override {
    Call call(*this, "GetBuffer", ZEL_PROBE_ARGS(Number(sizeHint)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = HostAnswer(*this, "GetBuffer", In()->GetBuffer(sizeHint, buffer, capacity));
    if (r != 0 || buffer == nullptr || capacity == nullptr) return r;
    // A null buffer reads nothing, as the receptor's contract allows.
    if (*buffer != nullptr && *capacity == 0)
      Breach(rules::kBufferLent, Name() + ".GetBuffer(" + Number(sizeHint) + ") -> Ok, a buffer of 0 bytes");
    // Even a buffer of 0 bytes is lent, and is the module's to put back.
    if (*buffer == nullptr) return r;
    if (lent_.Out())
      Breach(rules::kModuleBufferReturned,
             Name() + ".GetBuffer(" + Number(sizeHint) + ") while the buffer lent before is out");
    *buffer = lent_.Lend(*buffer, *capacity, false);
    return r;
  }

  Result ZEL_CALL PutBuffer(void* buffer, uint32_t count) override {
    Call call(*this, "PutBuffer", ZEL_PROBE_ARGS(Number(count)));
    if (call.Dead()) return ErrNotSupported;
    if (!lent_.Out() || buffer != lent_.Lent()) {
      if (buffer != nullptr || lent_.Out())
        Breach(rules::kModuleBufferReturned,
               Name() + ".PutBuffer(" + Number(count) + ") of a buffer that was not lent");
      return HostAnswer(*this, "PutBuffer", In()->PutBuffer(buffer, count));
    }
    const uint32_t capacity = lent_.Capacity();
    void* host = lent_.Host();
    if (count > capacity)
      Breach(rules::kModuleBufferReturned, Name() + ".PutBuffer(" + Number(count) +
                                               ") of a buffer of " + Number(capacity) + " bytes");
    bool before = false;
    if (!lent_.Return(count, &before))
      Breach(rules::kModuleWritesInside,
             Name() + ".PutBuffer(" + Number(count) + "): bytes " + (before ? "before" : "after") +
                 " the lent buffer of " + Number(capacity) + " bytes were written");
    return HostAnswer(*this, "PutBuffer", In()->PutBuffer(host, count));
  }

  // True from a GetBuffer that lent a buffer until the PutBuffer that matches it.
  bool StillLent() const override { return lent_.Out(); }

 private:
  GuardedBuffer lent_;
};

class StreamReceptorProxy final : public ReceptorProxy<SoundStreamReceptor> {
 public:
  explicit StreamReceptorProxy(void* inner)
      : ReceptorProxy("SoundStreamReceptor", inner, Toward::Module) {}
  // The receptor reads the stream from inside this call: allowed.
  Result ZEL_CALL SetStream(SoundStream* stream) override {
    Lend lent(stream, Kind::SoundStream, Toward::Host);
    Call call(*this, "SetStream", "", Nesting::HandsOverStream, lent.As<void>());
    if (call.Dead()) return ErrNotSupported;
    return HostAnswer(*this, "SetStream", In()->SetStream(lent.As<SoundStream>()));
  }
};

}  // namespace

// Any kind but HostReceptor gets the stream proxy; MakeHostProxy comes here with the two receptor
// kinds only.
ProxyCore* MakeHostReceptorProxy(Kind kind, void* inner) {
  if (kind == Kind::HostReceptor) return new BlockReceptorProxy(inner);
  return new StreamReceptorProxy(inner);
}

}  // namespace zel::probe
