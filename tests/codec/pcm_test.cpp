/*
 * Checks 8-bit samples against their 16-bit values in both directions, and the byte order of
 * 16-bit loads and stores.
 */
#include "platform/codec/pcm.h"

#include <gtest/gtest.h>

namespace zel::codec {
namespace {

struct Pcm8Point {
  uint8_t code;
  int16_t sample;
};

// Each sample is (code - 128) * 256, so the top code gives 32512 and not 32767.
constexpr Pcm8Point kPcm8Points[] = {{0x80, 0}, {0x00, -32768}, {0xFF, 32512}, {0x81, 256}, {0x7F, -256}};

TEST(Pcm8, DecodesAroundTheZeroLine) {
  for (const Pcm8Point& point : kPcm8Points) EXPECT_EQ(DecodePcm8(point.code), point.sample) << int{point.code};
}

TEST(Pcm8, EncodingRoundsToTheNearestStep) {
  EXPECT_EQ(EncodePcm8(32767), 0xFF);
  // 0x7F7F is 127.496 steps and rounds to 127 without clipping, while 32767 rounds to 128 and must
  // be clipped.
  EXPECT_EQ(EncodePcm8(0x7F7F), 0xFF);
  EXPECT_EQ(EncodePcm8(-1), 0x80);
  EXPECT_EQ(EncodePcm8(-128), 0x80);
  // -128 is half a step below zero and rounds up to 0x80; -129 is past the half.
  EXPECT_EQ(EncodePcm8(-129), 0x7F);
  EXPECT_EQ(EncodePcm8(127), 0x80);
  EXPECT_EQ(EncodePcm8(128), 0x81);
  EXPECT_EQ(EncodePcm8(-32768), 0x00);
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(EncodePcm8(DecodePcm8(static_cast<uint8_t>(code))), code);
}

TEST(Pcm16, StoresBothByteOrders) {
  uint8_t little[2], big[2];
  StoreLittleEndian16(0x1234, little);
  StoreBigEndian16(0x1234, big);
  EXPECT_EQ(little[0], 0x34);
  EXPECT_EQ(little[1], 0x12);
  EXPECT_EQ(big[0], 0x12);
  EXPECT_EQ(big[1], 0x34);
  EXPECT_EQ(LoadLittleEndian16(little), 0x1234);
  const uint8_t negative[] = {0x00, 0x80};
  EXPECT_EQ(LoadLittleEndian16(negative), -32768);
}

}  // namespace
}  // namespace zel::codec
