#pragma once

#include <cstdint>

namespace zel::codec {

// G.711 companding at 16-bit scale: mu-law decodes to at most +-32124, A-law
// to at most +-32256, the values common WAV tools produce. Encoding picks the
// code whose segment and step hold the sample, so decode(encode(decode(c)))
// gives back decode(c).
int16_t DecodeMuLaw(uint8_t code);
int16_t DecodeALaw(uint8_t code);
uint8_t EncodeMuLaw(int16_t sample);
uint8_t EncodeALaw(int16_t sample);
// The same from a sample at 32-bit scale (full scale at the 32-bit range),
// rounded once, to the code's own resolution (mu-law 14 bits, A-law 13):
// through 16 bits first, a sample that lands on a half there would be
// rounded twice.
uint8_t EncodeMuLawFrom32(int64_t wide);
uint8_t EncodeALawFrom32(int64_t wide);

}  // namespace zel::codec
