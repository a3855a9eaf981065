/*
 * Checks the conversion of every input coding to 16-bit and 8-bit PCM, the mixing of channels, and
 * the choice of a coding from a WAV format. The helpers build a sample's bytes in little-endian
 * order, whatever the host's own order, and One passes a single sample through ConvertToPcm16. The
 * tables pick values at zero, at both ends of the range and on either side of a half step, where a
 * change in rounding or clipping shows first.
 */
#include "platform/codec/pcm_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zel::codec {
namespace {

// Writes the low byte first and drops what lies above the requested width: 0xFFFF80 in 3 bytes is
// 80 FF FF. The width may be at most 4, since a shift by 32 or more is undefined for a 32-bit
// value.
std::vector<uint8_t> Le(uint32_t value, size_t bytes) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return out;
}

std::vector<uint8_t> Float(float value) {
  uint32_t bits;
  // Copies the bit pattern; a cast would convert the number instead.
  std::memcpy(&bits, &value, sizeof bits);
  return Le(bits, 4);
}

std::vector<uint8_t> Double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The low half goes first, so that the eight bytes together are little-endian.
  std::vector<uint8_t> out = Le(static_cast<uint32_t>(bits), 4);
  for (uint8_t b : Le(static_cast<uint32_t>(bits >> 32), 4)) out.push_back(b);
  return out;
}

// One frame of one channel without mixing, so a single value comes out.
int16_t One(SampleCoding coding, const std::vector<uint8_t>& sample) {
  int16_t out = 0;
  ConvertToPcm16(coding, sample.data(), 1, 1, false, &out);
  return out;
}

struct Case {
  const char* what;
  SampleCoding coding;
  std::vector<uint8_t> sample;
  int16_t expected;
};

// The nearest 16-bit step, halves up, full scale clipped: what other tools
// write without dither.
TEST(PcmConversion, EveryCodingReachesItsNearest16BitStep) {
  // A 16-bit step is 256 units of a 24-bit sample. 0x000080 is 0.5 of a step and goes up to 1;
  // 0xFFFF80 is -0.5 and goes up to 0; 0xFFFF7F is -129 units, past the half, and goes to -1.
  // 0x7FFFFF rounds to 32768, which does not fit and is clipped to 32767. For 32-bit input a step
  // is 65536 units, so 0x00018000 is 1.5 and becomes 2.
  const Case cases[] = {
      {"8-bit zero line", SampleCoding::Unsigned8, {0x80}, 0},
      {"8-bit floor", SampleCoding::Unsigned8, {0x00}, -32768},
      {"8-bit top", SampleCoding::Unsigned8, {0xFF}, 127 * 256},
      {"16-bit as it is", SampleCoding::Signed16, Le(0x8001, 2), -32767},
      {"24-bit below a half", SampleCoding::Signed24, Le(0x00007F, 3), 0},
      {"24-bit half up", SampleCoding::Signed24, Le(0x000080, 3), 1},
      {"24-bit negative half up", SampleCoding::Signed24, Le(0xFFFF80, 3), 0},
      {"24-bit negative past a half", SampleCoding::Signed24, Le(0xFFFF7F, 3), -1},
      {"24-bit top clipped", SampleCoding::Signed24, Le(0x7FFFFF, 3), 32767},
      {"24-bit floor", SampleCoding::Signed24, Le(0x800000, 3), -32768},
      {"32-bit half up", SampleCoding::Signed32, Le(0x00018000, 4), 2},
      {"32-bit top clipped", SampleCoding::Signed32, Le(0x7FFFFFFF, 4), 32767},
      {"32-bit floor", SampleCoding::Signed32, Le(0x80000000, 4), -32768},
      {"float zero", SampleCoding::Float32, Float(0.0f), 0},
      {"float half scale", SampleCoding::Float32, Float(0.5f), 16384},
      {"float full scale clipped", SampleCoding::Float32, Float(1.0f), 32767},
      {"float beyond full scale", SampleCoding::Float32, Float(7.5f), 32767},
      {"float floor", SampleCoding::Float32, Float(-1.0f), -32768},
      {"float below the floor", SampleCoding::Float32, Float(-3.0f), -32768},
      {"float a step", SampleCoding::Float32, Float(1.0f / 32768), 1},
      {"double half scale", SampleCoding::Float64, Double(0.5), 16384},
      {"double a half step up", SampleCoding::Float64, Double(0.5 / 32768), 1},
      {"double below a half step", SampleCoding::Float64, Double(0.49 / 32768), 0},
      {"double full scale clipped", SampleCoding::Float64, Double(1.0), 32767},
      {"double floor", SampleCoding::Float64, Double(-1.0), -32768},
      {"A-law top", SampleCoding::ALaw, {0xAA}, 32256},
      {"A-law floor", SampleCoding::ALaw, {0x2A}, -32256},
      {"mu-law top", SampleCoding::MuLaw, {0x80}, 32124},
      {"mu-law zero", SampleCoding::MuLaw, {0xFF}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(One(c.coding, c.sample), c.expected) << c.what;
}

// Straight to 8 bits, rounded once: a 24-bit sample just past an 8-bit half
// would round down to 16 bits first, onto the half, and then up.
TEST(PcmConversion, EightBitsAreRoundedFromTheInputsOwnPrecision) {
  struct Case8 {
    const char* what;
    SampleCoding coding;
    std::vector<uint8_t> sample;
    uint8_t expected;
  };
  // An 8-bit step is 256 units of a 16-bit sample and 65536 of a 24-bit one, and 0x80 is added for
  // the zero line. 0x007FFF in 24 bits is just under half a step and stays at 0x80; by way of 16
  // bits it would become 0x0080, exactly a half, and end at 0x81. 0x7F80 in 16 bits is 127.5,
  // rounds to 128 and is clipped to 0xFF.
  const Case8 cases[] = {
      {"16-bit -1 rounds to the zero line", SampleCoding::Signed16, Le(0xFFFF, 2), 0x80},
      {"16-bit half up", SampleCoding::Signed16, Le(0x0080, 2), 0x81},
      {"16-bit below a half", SampleCoding::Signed16, Le(0x007F, 2), 0x80},
      {"16-bit top clipped", SampleCoding::Signed16, Le(0x7F80, 2), 0xFF},
      {"16-bit floor", SampleCoding::Signed16, Le(0x8000, 2), 0x00},
      {"24-bit just below a half", SampleCoding::Signed24, Le(0x007FFF, 3), 0x80},
      {"8-bit as it is", SampleCoding::Unsigned8, {0x37}, 0x37},
      {"float full scale clipped", SampleCoding::Float32, Float(1.0f), 0xFF},
  };
  for (const Case8& c : cases) {
    uint8_t out = 0;
    ConvertToPcm8(c.coding, c.sample.data(), 1, 1, false, &out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(PcmConversion, MixingTakesTheMeanOfEachFrameBeforeRounding) {
  // Frames of two 24-bit samples: the mean falls between 16-bit steps.
  std::vector<uint8_t> in;
  // The last frame holds -256 and -1, with a mean of -128.5 units, or -0.502 of a step, which
  // rounds to -1. If the mean were first cut to -128 it would be exactly a half and round up to 0.
  // The third frame's mean is -0.5 units, far nearer to 0 than to -1.
  for (uint32_t v : {0x000100u, 0x000000u, 0x7FFFFFu, 0x7FFFFFu, 0x800000u, 0x7FFFFFu, 0xFFFF00u, 0xFFFFFFu})
    for (uint8_t b : Le(v, 3)) in.push_back(b);
  int16_t out[4] = {};
  ConvertToPcm16(SampleCoding::Signed24, in.data(), 4, 2, true, out);
  EXPECT_EQ(out[0], 1);      // 0x80 of 0x100 a step: half up
  EXPECT_EQ(out[1], 32767);  // full scale stays full
  EXPECT_EQ(out[2], 0);      // opposite extremes cancel
  EXPECT_EQ(out[3], -1);     // just below zero stays below
}

TEST(PcmConversion, WithoutMixingEveryChannelStays) {
  const std::vector<uint8_t> in = {0x00, 0xFF, 0x80, 0x40};
  int16_t out[4] = {};
  // Two frames of two channels give four samples in the order of the input; each is (byte - 128) *
  // 256, so 0x40 becomes -16384.
  ConvertToPcm16(SampleCoding::Unsigned8, in.data(), 2, 2, false, out);
  EXPECT_EQ(out[0], -32768);
  EXPECT_EQ(out[1], 32512);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], -16384);
}

struct FormatCase {
  const char* what;
  uint16_t tag;
  uint16_t bits;
  bool readable;
  const char* words;  // in the reason when not readable
};

// The tag and the bit depth decide together: tag 6 is readable with 8 bits and refused with 16.
TEST(PcmConversion, CodingOfAFormatOrWhyNot) {
  const FormatCase cases[] = {
      {"8-bit PCM", 1, 8, true, ""},
      {"24-bit PCM", 1, 24, true, ""},
      {"float", 3, 32, true, ""},
      {"12-bit PCM", 1, 12, false, "12-bit PCM"},
      {"double", 3, 64, true, ""},
      {"16-bit float", 3, 16, false, "16-bit float"},
      {"MP3 in a WAV", 0x55, 0, false, "format tag 0x0055 (MPEG Layer 3)"},
      {"A-law", 6, 8, true, ""},
      {"mu-law", 7, 8, true, ""},
      {"16-bit A-law", 6, 16, false, "16-bit A-law"},
  };
  for (const FormatCase& c : cases) {
    WaveFormat format;
    format.formatTag = c.tag;
    format.bitsPerSample = c.bits;
    std::string why;
    EXPECT_EQ(SampleCodingOf(format, &why).has_value(), c.readable) << c.what;
    // The readable cases have empty words, which find matches in any string, so this checks the
    // reason only for the refused ones.
    EXPECT_NE(why.find(c.words), std::string::npos) << c.what << ": " << why;
  }
}

TEST(PcmConversion, ExtensibleFormatsAreReadByTheirSubFormat) {
  for (const auto& [sub, bits, expected] : {std::tuple{1, 24, SampleCoding::Signed24},
                                           std::tuple{3, 32, SampleCoding::Float32}}) {
    WaveFormat format;
    format.formatTag = 0xFFFE;
    format.bitsPerSample = static_cast<uint16_t>(bits);
    // The 22 bytes of the extensible format's extension: two for the valid bits, four for the
    // channel mask, then the 16-byte sub-format, whose first byte holds the low part of the format
    // tag. The others stay zero here, and the format must still be read.
    format.codecBytes.assign(22, 0);
    format.codecBytes[6] = static_cast<uint8_t>(sub);
    std::string why;
    EXPECT_EQ(SampleCodingOf(format, &why), expected) << why;
  }
}

}  // namespace
}  // namespace zel::codec
