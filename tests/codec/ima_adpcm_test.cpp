/*
 * Checks the speech codec at three levels: single codes through ImaDecode, single bytes through
 * ImaDecodeBytes, and whole streams through Decoder and EncodeAll. ImaDecode updates the predictor
 * and step index in the ImaState it is given, and its results are the reference the other two
 * decoding paths must match exactly. A byte holds two codes, so the reference calls must take the
 * high nibble first; the state after it decides what the low nibble means.
 */
#include "platform/codec/ima_adpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/codec/decoder.h"
#include "platform/codec/ima_byte_decoder.h"
#include "platform/codec/encoder.h"
#include "tests/codec/test_support.h"

namespace zel::codec {
namespace {

// A new decoder for each call starts from the initial state. MaxSamples only bounds the output;
// the count that Decode returns cuts the vector to the samples really written.
std::vector<int16_t> DecodeAll(std::span<const uint8_t> bytes) {
  Decoder decoder(CodecKind::ZelSpeech);
  std::vector<int16_t> samples(decoder.MaxSamples(bytes.size()));
  samples.resize(decoder.Decode(bytes.data(), bytes.size(), samples.data()));
  return samples;
}

// The high nibble is the earlier sample; the difference is
// (step * (2 * magnitude + 1)) >> 3, so code 7 at step 7 gives 13, not the 11
// of the bit-by-bit sum.
TEST(ImaAdpcm, DecodesKnownStream) {
  // From predictor 0 and step 7, the first code 7 adds 105 >> 3 = 13. The step is then 16, and the
  // second 7 adds 240 >> 3 = 30, giving 43. The F is code 7 with the sign bit set, now at step 34:
  // 510 >> 3 = 63, and 43 - 63 = -20.
  const std::vector<uint8_t> stream = {0x77, 0xF7, 0x77, 0x7F};
  const std::vector<int16_t> expected = {13, 43, -20, 116, 410, 1041, 2398, -512};
  EXPECT_EQ(DecodeAll(stream), expected);
}

struct ClampCase {
  uint8_t byte;
  int16_t limit;
};

TEST(ImaAdpcm, ClampsAtTheSampleRange) {
  for (const ClampCase& c : {ClampCase{0x77, 32767}, ClampCase{0xFF, -32768}}) {
    const std::vector<int16_t> samples = DecodeAll(std::vector<uint8_t>(100, c.byte));
    EXPECT_EQ(samples.back(), c.limit);
  }
}

TEST(ImaAdpcm, StepIndexStaysInTheTable) {
  ImaState state;
  // Code 7 raises the index by 8, so 11 codes reach 88 and the other 189 push against the top.
  // Code 0 lowers it by 1, so 88 codes reach 0 and 112 push against the floor.
  for (int i = 0; i < 200; ++i) ImaDecode(state, 7);
  EXPECT_EQ(state.stepIndex, 88);
  for (int i = 0; i < 200; ++i) ImaDecode(state, 0);
  EXPECT_EQ(state.stepIndex, 0);
}

// The byte tables give what decoding code by code gives, from every state a
// stream can reach, clips included.
TEST(ImaAdpcm, ByteTablesDecodeAsCodeByCode) {
  for (int32_t index = 0; index < static_cast<int32_t>(kImaSteps.size()); ++index) {
    for (int32_t predictor : {-32768, -32000, -1, 0, 1, 20000, 32767}) {
      for (unsigned byte = 0; byte < 256; ++byte) {
        ImaState expected{predictor, index}, got{predictor, index};
        const int16_t earlier = ImaDecode(expected, byte >> 4);
        const int16_t later = ImaDecode(expected, byte & 0x0Fu);
        const uint8_t input = static_cast<uint8_t>(byte);
        // The sample checks run inside the callback, so without this count a callback that never
        // ran would pass.
        int pairs = 0;
        ImaDecodeBytes(got, &input, 1, [&](int16_t a, int16_t b) {
          ++pairs;
          EXPECT_EQ(a, earlier);
          EXPECT_EQ(b, later);
        });
        EXPECT_EQ(pairs, 1);
        ASSERT_EQ(got.predictor, expected.predictor) << index << " " << predictor << " " << byte;
        ASSERT_EQ(got.stepIndex, expected.stepIndex) << index << " " << predictor << " " << byte;
      }
    }
  }
}

TEST(ImaAdpcm, StreamsDecodeAsCodeByCode) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const std::vector<uint8_t> bytes = test::RandomBytes(seed, 20000);
    ImaState state;
    std::vector<int16_t> expected;
    for (uint8_t byte : bytes) {
      expected.push_back(ImaDecode(state, byte >> 4));
      expected.push_back(ImaDecode(state, byte & 0x0Fu));
    }
    EXPECT_EQ(DecodeAll(bytes), expected) << seed;
  }
}

// The encoder runs the decoder's own state, so its codes decode to a close
// copy of the input.
TEST(ImaAdpcm, EncodedSpeechBandSoundDecodesClose) {
  const std::vector<int16_t> input = test::Chirp(16000, 1, 12000);
  const std::vector<int16_t> output = DecodeAll(EncodeAll(CodecKind::ZelSpeech, input));
  ASSERT_EQ(output.size(), input.size());
  double signal = 0, error = 0;
  for (size_t i = 0; i < input.size(); ++i) {
    const double difference = input[i] - output[i];
    signal += static_cast<double>(input[i]) * input[i];
    error += difference * difference;
  }
  // 15 dB means the input has about 32 times the energy of the error.
  EXPECT_GT(10 * std::log10(signal / error), 15.0);
}

TEST(ImaAdpcm, OddSampleCountIsPaddedWithAZeroCode) {
  const std::vector<int16_t> input = {1000, 2000, 3000};
  const std::vector<uint8_t> bytes = EncodeAll(CodecKind::ZelSpeech, input);
  ASSERT_EQ(bytes.size(), 2u);
  EXPECT_EQ(bytes[1] & 0x0F, 0);
}

}  // namespace
}  // namespace zel::codec
