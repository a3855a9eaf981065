#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/codec/catalogue.h"

namespace zel::codec {

// What an import delivers to the host for a file's "data" contents: 16-bit
// big-endian samples decoded by the library, or, plain, the file's own
// samples with 8-bit ones made signed and the bytes of every other depth
// exchanged in pairs (a lone last byte of 16-bit data is no sample and is
// dropped; of 4-bit data it holds two samples and comes as stored).
std::vector<uint8_t> DecodedHostForm(CodecKind kind, std::span<const uint8_t> data);
std::vector<uint8_t> PlainHostForm(uint16_t bitsPerSample, std::span<const uint8_t> data);

}  // namespace zel::codec
