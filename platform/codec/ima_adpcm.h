#pragma once

#include <cstdint>

namespace zel::codec {

// One channel of headerless 4-bit IMA ADPCM. The state starts at predictor 0,
// step index 0 and runs on for the whole stream: there are no block headers.
struct ImaState {
  int32_t predictor = 0;
  int32_t stepIndex = 0;
};

// Decodes one 4-bit code (sign in bit 3) and advances the state.
int16_t ImaDecode(ImaState& state, unsigned code);

// Chooses the code that best follows the sample and advances the state the
// way the decoder will.
unsigned ImaEncode(ImaState& state, int16_t sample);

}  // namespace zel::codec
