#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/pcm_conversion.h"

namespace zel::python {

// A whole ZEL file, as zelhost encode writes it from a WAV file holding these
// interleaved samples in this coding (Signed16, Signed32, Float32 or
// Float64): the same plan, refusals, conversion and codec. Throws Failure
// (a ValueError, in zelhost's words) before anything is made for what it
// refuses.
std::vector<uint8_t> EncodeSamples(codec::SampleCoding coding, const uint8_t* samples,
                                   uint64_t frames, uint16_t channels, uint32_t sampleRate,
                                   const std::string& codecName);

}  // namespace zel::python
