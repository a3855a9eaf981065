#pragma once

#include <functional>

#include "platform/host/negotiating_receptor.h"
#include <zel/module_interfaces.h>

namespace zel::validate {

// A SoundStreamReceptor that, given the stream, runs what a check wants done
// with it (reads, anchors, Close) while it holds it; its answer is SetStream's.
class ScriptedReceptor final : public host::NegotiatingReceptor<SoundStreamReceptor> {
 public:
  using Script = std::function<Result(SoundStream* stream)>;
  ScriptedReceptor(host::Host& host, host::Delivery choice, Script script);

  Result ZEL_CALL SetStream(SoundStream* stream) override;

 private:
  host::Operation setStream_;
  Script script_;
};

}  // namespace zel::validate
