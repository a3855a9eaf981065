#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/codec/ima_adpcm.h"

namespace zel::codec {

// Decoding a byte (two codes) through tables made from ImaDecode at compile
// time. Code by code, each sample waits on the step index of the one before
// (a table load, an add and two clamps); here a whole byte moves the index in
// one load, the differences are looked up beside that chain, and a clip,
// which speech seldom needs, is a branch rather than part of it. Two to three
// times the speed of ImaDecode in a loop, with the same samples.
struct ImaByteTables {
  // By step index * 16 + code: the difference the code adds, and the next
  // step index * 16.
  std::array<int32_t, kImaSteps.size() * 16> difference{};
  std::array<uint16_t, kImaSteps.size() * 16> nextCodeRow{};
  // By byte * 89 + step index: the step index after both codes. Byte first,
  // so the row is found from the input alone and the index's own chain is
  // a single load; bytes, so the table stays within the first-level cache.
  std::array<uint8_t, 256 * kImaSteps.size()> nextIndex{};
};

constexpr ImaByteTables MakeImaByteTables() {
  ImaByteTables tables;
  for (int32_t index = 0; index < static_cast<int32_t>(kImaSteps.size()); ++index) {
    for (unsigned code = 0; code < 16; ++code) {
      const size_t at = static_cast<size_t>(index) * 16 + code;
      tables.difference[at] = ImaDifference(index, code);
      tables.nextCodeRow[at] = static_cast<uint16_t>(ImaNextStepIndex(index, code) * 16);
    }
  }
  // From the code table, which is whole by now: fewer steps for a compiler
  // that counts them.
  for (size_t index = 0; index < kImaSteps.size(); ++index)
    for (unsigned byte = 0; byte < 256; ++byte) {
      const size_t middle = tables.nextCodeRow[index * 16 + (byte >> 4)];
      tables.nextIndex[byte * kImaSteps.size() + index] =
          static_cast<uint8_t>(tables.nextCodeRow[middle + (byte & 0x0Fu)] / 16);
    }
  return tables;
}

inline constexpr ImaByteTables kImaByteTables = MakeImaByteTables();

// The predictor plus a difference, clipped to 16 bits.
inline int32_t ImaAddClipped(int32_t predictor, int32_t difference) {
  const int32_t sum = predictor + difference;
  if (__builtin_expect(static_cast<uint32_t>(sum + 32768) > 0xFFFFu, 0)) return sum < 0 ? -32768 : 32767;
  return sum;
}

// Decodes n bytes, the earlier sample in the high nibble, handing each byte's
// two samples to emit(earlier, later).
template <class EmitPair>
inline void ImaDecodeBytes(ImaState& state, const uint8_t* input, size_t n, EmitPair emit) {
  const ImaByteTables& tables = kImaByteTables;
  int32_t predictor = state.predictor;
  size_t index = static_cast<size_t>(state.stepIndex);
  for (size_t i = 0; i < n; ++i) {
    const unsigned byte = input[i];
    const size_t first = index * 16 + (byte >> 4);
    const size_t second = tables.nextCodeRow[first] + (byte & 0x0Fu);
    const int32_t earlier = ImaAddClipped(predictor, tables.difference[first]);
    predictor = ImaAddClipped(earlier, tables.difference[second]);
    emit(static_cast<int16_t>(earlier), static_cast<int16_t>(predictor));
    const uint8_t* row = tables.nextIndex.data() + byte * kImaSteps.size();
    index = row[index];
  }
  state.predictor = predictor;
  state.stepIndex = static_cast<int32_t>(index);
}

}  // namespace zel::codec
