// The library's factory of its decoder class, for a host to register.
#include "platform/codec/decoder_factory.h"

#include "platform/codec/zel_decoder.h"

extern "C" zel::Result ZEL_CALL CreateDecoder(const zel::Guid* interfaceId, void** object) {
  if (interfaceId == nullptr) {
    if (object != nullptr) *object = nullptr;
    return zel::ErrNoInterface;
  }
  return zel::codec::CreateZelDecoder(*interfaceId, object);
}
