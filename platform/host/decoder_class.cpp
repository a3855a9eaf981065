/*
 * Puts the host between a module and the decoders of a codec library. A registered factory leads
 * to MakeDecoder, which asks the library for a decoder and wraps it in a proxy; the proxy enters
 * each call with the host, then forwards it with its arguments unchanged. The factory and the
 * decoders run code inside the library, so the library must stay loaded as long as either can be
 * called.
 */
#include "platform/host/decoder_class.h"

#include <memory>
#include <utility>

#include "platform/host/dynamic_library.h"
#include "platform/host/host.h"
#include "platform/host/host_object.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

// The host's face of one decoder the codec library made. It owns the one
// reference the factory gave.
class DecoderProxy final : public HostObject<SoundStreamFilter> {
 public:
  // Takes over the reference without adding one, so after construction the maker must not release
  // the decoder.
  DecoderProxy(Host& host, SoundStreamFilter* decoder)
      : HostObject(host, "ZelDecoder", IID_SoundStreamFilter), decoder_(decoder) {}
  ~DecoderProxy() override { decoder_->Release(); }

  Result ZEL_CALL Begin(HostStream* source, HostStream* output, Dictionary* properties) override {
    // The name is resolved on the first call only; later calls, from other proxies too, reuse the
    // operation.
    static const Operation kBegin = Operation::Named("ZelDecoder.Begin");
    return Guarded([&]() {
      return TheHost().Enter(kBegin).Run([&] { return decoder_->Begin(source, output, properties); });
    });
  }

  Result ZEL_CALL Process(HostStream* source, HostStream* output) override {
    static const Operation kProcess = Operation::Named("ZelDecoder.Process");
    return Guarded([&]() {
      return TheHost().Enter(kProcess).Run([&] { return decoder_->Process(source, output); });
    });
  }

  Result ZEL_CALL End(HostStream* source, HostStream* output) override {
    static const Operation kEnd = Operation::Named("ZelDecoder.End");
    return Guarded([&]() {
      return TheHost().Enter(kEnd).Run([&] { return decoder_->End(source, output); });
    });
  }

 private:
  SoundStreamFilter* decoder_;
};

Result MakeDecoder(Host& host, codec::DecoderFactory factory, const Guid& interfaceId,
                     void** object) {
  // Refused before the factory runs, so there is nothing to release.
  if (interfaceId != IID_SoundStreamFilter) return ErrNoInterface;
  void* made = nullptr;
  if (Result r = factory(&interfaceId, &made)) return r;
  // A factory can report success and still give nothing. Null must not reach the proxy, which
  // calls through the pointer without a check, even in its destructor.
  if (made == nullptr) return ErrHostFailure;
  auto* decoder = static_cast<SoundStreamFilter*>(made);
  // The cast comes before the conversion to void*, because the receiver turns the void* straight
  // back into a SoundStreamFilter*; the proxy's own address need not be the same.
  try {
    *object = static_cast<SoundStreamFilter*>(new DecoderProxy(host, decoder));
  } catch (...) {
    decoder->Release();  // the proxy never took it over
    throw;
  }
  return 0;
}

}  // namespace

void RegisterDecoderClass(Host& host, const Guid& classId, codec::DecoderFactory factory) {
  // Only the factory pointer is captured, by value; the host comes in as an argument at each
  // creation.
  host.RegisterFactory(classId, [factory](Host& h, const Guid& interfaceId, void** object) {
    return MakeDecoder(h, factory, interfaceId, object);
  });
}

bool RegisterDecoderLibrary(Host& host, const std::string& libraryPath, std::string* error) {
  std::string reason;
  std::unique_ptr<DynamicLibrary> library = DynamicLibrary::Open(libraryPath, &reason);
  if (library == nullptr) {
    if (error != nullptr) *error = reason;
    return false;
  }
#if defined(_WIN32)
  DynamicLibrary::Function found = library->FindOrdinal(codec::kDecoderFactoryOrdinal);
  const std::string exportName = "ordinal " + std::to_string(codec::kDecoderFactoryOrdinal);
#else
  DynamicLibrary::Function found = library->Find(codec::kDecoderFactoryName);
  const std::string exportName = codec::kDecoderFactoryName;
#endif
  if (found == nullptr) {
    if (error != nullptr) *error = libraryPath + ": no decoder factory (" + exportName + ")";
    // The library is still owned by the local pointer here, so this return closes it.
    return false;
  }
  auto factory = reinterpret_cast<codec::DecoderFactory>(found);
  // Must happen before the local pointer goes, or the factory registered next would point into an
  // unloaded library.
  host.KeepLibrary(std::move(library));
  RegisterDecoderClass(host, ZelDecoder, factory);
  return true;
}

}  // namespace zel::host
