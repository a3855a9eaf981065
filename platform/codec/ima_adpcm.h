#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace zel::codec {

// One channel of headerless 4-bit IMA ADPCM. The state starts at predictor 0,
// step index 0 and runs on for the whole stream: there are no block headers.
struct ImaState {
  int32_t predictor = 0;
  int32_t stepIndex = 0;
};

inline constexpr std::array<int32_t, 89> kImaSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

inline constexpr std::array<int32_t, 8> kImaIndexChanges = {-1, -1, -1, -1, 2, 4, 6, 8};

// What a 4-bit code (sign in bit 3) adds to the predictor at a step index.
// The difference is step * (magnitude + 1/2) / 4, computed in one product;
// the bit-by-bit sum of the classic description rounds differently and would
// drift away from the streams other tools write.
constexpr int32_t ImaDifference(int32_t stepIndex, unsigned code) {
  const int32_t step = kImaSteps[static_cast<size_t>(stepIndex)];
  const int32_t difference = (step * static_cast<int32_t>(2 * (code & 7u) + 1)) >> 3;
  return (code & 8u) ? -difference : difference;
}

// The step index after a code.
constexpr int32_t ImaNextStepIndex(int32_t stepIndex, unsigned code) {
  return std::clamp(stepIndex + kImaIndexChanges[code & 7u], 0, static_cast<int32_t>(kImaSteps.size()) - 1);
}

// Decodes one code and advances the state. Inline, so a decoding loop keeps
// the state in registers; constexpr, so the byte tables of
// ima_byte_decoder.h are built from the same arithmetic.
constexpr int16_t ImaDecode(ImaState& state, unsigned code) {
  state.predictor = std::clamp(state.predictor + ImaDifference(state.stepIndex, code), -32768, 32767);
  state.stepIndex = ImaNextStepIndex(state.stepIndex, code);
  return static_cast<int16_t>(state.predictor);
}

// Chooses the code that best follows the sample and advances the state the
// way the decoder will.
unsigned ImaEncode(ImaState& state, int16_t sample);

}  // namespace zel::codec
