/*
 * Sends the four shared receptor operations through the host's Enter and Run, with the work itself
 * in the lambda given to Run. NegotiateFormat and SetDescription fill negotiation_, which
 * Negotiated exposes and ForgetNegotiation resets. The operation handles are interned once in the
 * constructor, so a call builds no name.
 */
#include "platform/host/negotiating_receptor.h"

#include <string>

#include "platform/host/host.h"

namespace zel::host {

// Named reads Kind(), which works in the initialiser list because the HostObject base is
// constructed before the members.
template <class I>
NegotiatingReceptor<I>::NegotiatingReceptor(Host& host, const char* kind, const Guid& interfaceId,
                                            Delivery choice)
    : HostObject<I>(host, kind, interfaceId),
      setOutputStream_(Named("SetOutputStream")),
      reservedOperation_(Named("ReservedOperation")),
      negotiateFormat_(Named("NegotiateFormat")),
      setDescription_(Named("SetDescription")) {
  negotiation_.choice = choice;
}

template <class I>
Operation NegotiatingReceptor<I>::Named(const char* operation) const {
  return Operation::Named(std::string(this->Kind()) + "." + operation);
}

template <class I>
void NegotiatingReceptor<I>::ForgetNegotiation() {
  // The fresh Negotiation would set the choice back to Plain, so it is carried across.
  Delivery choice = negotiation_.choice;
  negotiation_ = Negotiation();
  negotiation_.choice = choice;
}

template <class I>
Result ZEL_CALL NegotiatingReceptor<I>::SetOutputStream(HostStream*) {
  return Guarded([&]() { return this->TheHost().Enter(setOutputStream_).Run([] { return 0u; }); });
}

template <class I>
Result ZEL_CALL NegotiatingReceptor<I>::ReservedOperation(uint32_t value) {
  return Guarded(
      [&]() { return this->TheHost().Enter(reservedOperation_, value).Run([] { return 0u; }); });
}

// Enter is given the four counts but not the lists. The entries of formats and decoders are
// changed in place, which is how the reader gets its answer.
template <class I>
Result ZEL_CALL NegotiatingReceptor<I>::NegotiateFormat(uint32_t rateCount, const uint32_t* rates,
                                                        uint32_t, uint32_t depthCount,
                                                        const uint32_t* depths,
                                                        uint32_t formatCount, Guid* formats,
                                                        uint32_t decoderCount, Guid* decoders) {
  return Guarded([&]() -> Result {
    return this->TheHost()
        .Enter(negotiateFormat_, rateCount, depthCount, formatCount, decoderCount)
        .Run([&]() -> Result {
          negotiation_.Answer(rateCount, rates, depthCount, depths, formatCount, formats,
                              decoderCount, decoders);
          return 0;
        });
  });
}

template <class I>
Result ZEL_CALL NegotiatingReceptor<I>::SetDescription(SoundDescription* description) {
  return Guarded([&]() -> Result {
    return this->TheHost().Enter(setDescription_).Run([&]() -> Result {
      // Runs for null as well, so a rejected call still clears the described flag.
      negotiation_.Describe(description);
      return description ? 0 : ErrInvalidArgument;
    });
  });
}

// The member bodies exist only in this file, so another interface type needs its own line here and
// an extern one in the header.
template class NegotiatingReceptor<SoundReceptor>;
template class NegotiatingReceptor<SoundStreamReceptor>;

}  // namespace zel::host
