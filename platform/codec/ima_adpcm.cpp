#include "platform/codec/ima_adpcm.h"

#include <algorithm>
#include <array>

namespace zel::codec {
namespace {

constexpr std::array<int32_t, 89> kSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr std::array<int32_t, 8> kIndexChanges = {-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

int16_t ImaDecode(ImaState& state, unsigned code) {
  const int32_t step = kSteps[static_cast<size_t>(state.stepIndex)];
  const unsigned magnitude = code & 7u;
  // The difference is step * (magnitude + 1/2) / 4, computed in one product;
  // the bit-by-bit sum of the classic description rounds differently and
  // would drift away from the streams other tools write.
  int32_t difference = (step * static_cast<int32_t>(2 * magnitude + 1)) >> 3;
  if (code & 8u) difference = -difference;
  state.predictor = std::clamp(state.predictor + difference, -32768, 32767);
  state.stepIndex = std::clamp(state.stepIndex + kIndexChanges[magnitude], 0,
                               static_cast<int32_t>(kSteps.size()) - 1);
  return static_cast<int16_t>(state.predictor);
}

unsigned ImaEncode(ImaState& state, int16_t sample) {
  int32_t delta = sample - state.predictor;
  unsigned sign = 0;
  if (delta < 0) {
    sign = 8;
    delta = -delta;
  }
  const int32_t step = kSteps[static_cast<size_t>(state.stepIndex)];
  const unsigned code = sign | static_cast<unsigned>(std::min<int32_t>((delta * 4) / step, 7));
  ImaDecode(state, code);
  return code;
}

}  // namespace zel::codec
