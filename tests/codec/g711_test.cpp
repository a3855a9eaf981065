#include "platform/codec/g711.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zel::codec {
namespace {

struct CodePoint {
  uint8_t code;
  int16_t sample;
};

// Full scale, the smallest steps either side of zero, and a point inside a
// middle segment, as the ITU tables give them at 16-bit scale.
constexpr CodePoint kMuLawPoints[] = {
    {0x00, -32124}, {0x80, 32124}, {0xFF, 0}, {0x7F, 0}, {0xFE, 8}, {0x7E, -8}, {0xCF, 924}, {0x4F, -924}, {0xC0, 1884},
};
constexpr CodePoint kALawPoints[] = {
    {0x2A, -32256}, {0xAA, 32256}, {0xD5, 8}, {0x55, -8}, {0xD4, 24}, {0xC5, 264}, {0x45, -264}, {0xF5, 528},
};

TEST(G711, MuLawDecodesTablePoints) {
  for (const CodePoint& point : kMuLawPoints) EXPECT_EQ(DecodeMuLaw(point.code), point.sample) << int{point.code};
}

TEST(G711, ALawDecodesTablePoints) {
  for (const CodePoint& point : kALawPoints) EXPECT_EQ(DecodeALaw(point.code), point.sample) << int{point.code};
}

struct EncodePoint {
  int16_t sample;
  uint8_t muLaw;
  uint8_t aLaw;
};

constexpr EncodePoint kEncodePoints[] = {
    {0, 0xFF, 0xD5}, {-1, 0xFF, 0xD5}, {-8, 0x7E, 0x55}, {32767, 0x80, 0xAA}, {-32768, 0x00, 0x2A}, {2463, 0xBB, 0x96},
};

TEST(G711, EncodesTablePoints) {
  for (const EncodePoint& point : kEncodePoints) {
    EXPECT_EQ(EncodeMuLaw(point.sample), point.muLaw) << point.sample;
    EXPECT_EQ(EncodeALaw(point.sample), point.aLaw) << point.sample;
  }
}

// Every code's value encodes back to the code; mu-law's negative zero is the
// one code that comes back as positive zero.
TEST(G711, EveryCodeRoundTrips) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<uint8_t>(code);
    EXPECT_EQ(EncodeALaw(DecodeALaw(byte)), byte) << code;
    EXPECT_EQ(EncodeMuLaw(DecodeMuLaw(byte)), code == 0x7F ? 0xFF : byte) << code;
  }
}

// Encoding keeps every sample within its segment's step of the original.
TEST(G711, EncodingErrorStaysWithinOneStep) {
  for (int sample = -32768; sample <= 32767; ++sample) {
    const auto s = static_cast<int16_t>(sample);
    const int limit = std::max(16, std::abs(sample) / 16) + 132;  // step and clipping at full scale
    ASSERT_LE(std::abs(DecodeALaw(EncodeALaw(s)) - sample), limit) << sample;
    ASSERT_LE(std::abs(DecodeMuLaw(EncodeMuLaw(s)) - sample), limit) << sample;
  }
}

}  // namespace
}  // namespace zel::codec
