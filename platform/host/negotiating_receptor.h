#pragma once

#include <cstdint>

#include "platform/host/host_object.h"
#include "platform/host/negotiation.h"
#include "platform/host/operation.h"
#include <zel/module_interfaces.h>

namespace zel::host {

// The four operations every host receptor answers alike: SetOutputStream
// and ReservedOperation accept and ignore, NegotiateFormat records the offer
// and answers as told, SetDescription keeps a copy. Each goes through the
// host's door under the receptor's kind ("SoundReceptor.NegotiateFormat").
// I is SoundReceptor or SoundStreamReceptor.
template <class I>
class NegotiatingReceptor : public HostObject<I> {
 public:
  Result ZEL_CALL SetOutputStream(HostStream* stream) final;
  Result ZEL_CALL ReservedOperation(uint32_t value) final;
  Result ZEL_CALL NegotiateFormat(uint32_t rateCount, const uint32_t* rates, uint32_t zero,
                                  uint32_t depthCount, const uint32_t* depths,
                                  uint32_t formatCount, Guid* formats, uint32_t decoderCount,
                                  Guid* decoders) final;
  Result ZEL_CALL SetDescription(SoundDescription* description) final;

  const Negotiation& Negotiated() const { return negotiation_; }

 protected:
  NegotiatingReceptor(Host& host, const char* kind, const Guid& interfaceId, Delivery choice);
  ~NegotiatingReceptor() override = default;

  // The operation of this receptor's kind named ("GetBuffer").
  Operation Named(const char* operation) const;
  // Forgets what was offered and told; the choice stays.
  void ForgetNegotiation();

 private:
  Negotiation negotiation_;
  Operation setOutputStream_, reservedOperation_, negotiateFormat_, setDescription_;
};

extern template class NegotiatingReceptor<SoundReceptor>;
extern template class NegotiatingReceptor<SoundStreamReceptor>;

}  // namespace zel::host
