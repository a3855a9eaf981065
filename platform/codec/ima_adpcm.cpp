/*
 * Picks each 4-bit code by measuring the sample's distance from the predictor in quarter steps,
 * capped at 7.
 */
#include "platform/codec/ima_adpcm.h"

#include <algorithm>

namespace zel::codec {

unsigned ImaEncode(ImaState& state, int16_t sample) {
  int32_t delta = sample - state.predictor;
  unsigned sign = 0;
  if (delta < 0) {
    sign = 8;
    delta = -delta;
  }
  const int32_t step = kImaSteps[static_cast<size_t>(state.stepIndex)];
  const unsigned code = sign | static_cast<unsigned>(std::min<int32_t>((delta * 4) / step, 7));
  // Follows the decoder's rounded result, not the sample, so errors do not build up: from a fresh
  // state, sample 10 gives code 5 and predictor 9.
  ImaDecode(state, code);
  return code;
}

}  // namespace zel::codec
