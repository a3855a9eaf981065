#include "scripted_receptor.h"

#include <utility>

#include "platform/host/host.h"
#include <zel/identifiers.h>

namespace zel::validate {

ScriptedReceptor::ScriptedReceptor(host::Host& host, host::Delivery choice, Script script)
    : NegotiatingReceptor(host, "SoundStreamReceptor", IID_SoundStreamReceptor, choice),
      setStream_(Named("SetStream")),
      script_(std::move(script)) {}

Result ZEL_CALL ScriptedReceptor::SetStream(SoundStream* stream) {
  return host::Guarded([&]() -> Result {
    return TheHost().Enter(setStream_).Run([&]() -> Result {
      if (stream == nullptr) return host::ErrInvalidArgument;
      return script_(stream);
    });
  });
}

}  // namespace zel::validate
