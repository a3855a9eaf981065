/*
 * Converts WAV samples of several codings to 16-bit, 8-bit or G.711 output by way of one common
 * form, a 32-bit integer at full scale. SampleCodingOf turns a format into a coding, which then
 * fixes the byte stride and the way Widened reads a sample. Convert does the looping and the
 * mixing of channels, and the public functions differ in the narrowing step they hand it, so
 * rounding to the output's resolution happens once, at the end. Nothing is kept between calls; the
 * caller supplies buffers large enough for the frames it names.
 */
#include "platform/codec/pcm_conversion.h"

#include <cmath>
#include <cstring>

#include "platform/codec/catalogue.h"
#include "platform/codec/g711.h"
#include "platform/codec/pcm.h"
#include "platform/codec/wav_reader.h"

namespace zel::codec {
namespace {

constexpr uint16_t kFormatTagFloat = 3;

// A float sample at 32-bit scale, rounded, clipped at full scale.
int32_t FromFloat(double value) {
  // Full scale 1.0 stands for 2^31, so 0.5 becomes 1073741824.
  const double scaled = std::nearbyint(value * 2147483648.0);
  // Both limits are tested before the cast, because converting a double outside int32_t's range is
  // undefined. The test is negated since a NaN makes the comparison false. An input of 1.0 scales
  // to 2147483648 and is held at INT32_MAX by the next test.
  if (!(scaled > -2147483648.0)) return INT32_MIN;  // NaN goes to the floor too
  if (scaled >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(scaled);
}

// Samples widened to 32 bits, full scale at the 32-bit range, the common
// ground of every coding.
int32_t Widened(SampleCoding coding, const uint8_t* p) {
  switch (coding) {
    // Flipping the top bit turns offset 128 into two's complement: 0x80 gives 0, 0xFF gives
    // 0x7F000000 and 0x00 the lowest value.
    case SampleCoding::Unsigned8: return static_cast<int32_t>(static_cast<uint32_t>(p[0] ^ 0x80) << 24);
    case SampleCoding::Signed16: return static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8) << 16);
    case SampleCoding::Signed24:
      // The lowest byte stays zero. The sample's top byte is shifted as unsigned, since from 0x80
      // up it would overflow an int.
      return static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16) | static_cast<uint32_t>(p[2]) << 24);
    case SampleCoding::Signed32:
      return static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) |
                                  static_cast<uint32_t>(p[3]) << 24);
    case SampleCoding::Float32: {
      const uint32_t bits = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return FromFloat(value);
    }
    case SampleCoding::Float64: {
      uint64_t bits = 0;
      // Starting from the last byte leaves p[0] lowest, so the stored little-endian order is read
      // alike on any host.
      for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return FromFloat(value);
    }
    case SampleCoding::ALaw: return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(DecodeALaw(p[0]))) << 16);
    case SampleCoding::MuLaw: return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(DecodeMuLaw(p[0]))) << 16);
  }
  return 0;
}

// To the nearest 16-bit step, halves up, clipped at the top.
int16_t Narrowed(int64_t wide) {
  // The largest input that still rounds to 0x7FFF; one more would reach 0x8000 and wrap to -32768.
  // The bottom needs no test, as INT32_MIN comes out at exactly -32768.
  if (wide > 0x7FFF7FFF) return INT16_MAX;
  return static_cast<int16_t>((wide + 0x8000) >> 16);
}

// To the nearest unsigned 8-bit step, halves up, clipped at the top.
uint8_t Narrowed8(int64_t wide) {
  // Adding half a step to 0x7F7FFFFF gives 0x7FFFFFFF, hence 127 + 128 = 255; anything above would
  // wrap to 0.
  if (wide > 0x7F7FFFFF) return 0xFF;
  return static_cast<uint8_t>(((wide + 0x800000) >> 24) + 128);
}

// Every frame's samples widened, or their mean, rounded down, when mixed.
template <typename Narrow, typename Out>
void Convert(SampleCoding coding, const uint8_t* in, size_t frames, uint16_t channels, bool mix,
             Out* out, Narrow narrow) {
  const size_t step = BytesPerSample(coding);
  if (!mix || channels == 1) {
    const size_t samples = frames * channels;
    for (size_t i = 0; i < samples; ++i) out[i] = narrow(Widened(coding, in + step * i));
    return;
  }
  for (size_t f = 0; f < frames; ++f) {
    int64_t sum = 0;
    for (uint16_t c = 0; c < channels; ++c) sum += Widened(coding, in + step * (f * channels + c));
    // Integer division drops towards zero, so a negative sum is divided as a positive one rounded
    // up: -3 over 2 channels gives -2, not -1. Rounding down here cannot alter the half-up
    // rounding that follows, whose thresholds are whole numbers. The channel count is the divisor
    // and must not be 0.
    const int64_t mean = sum >= 0 ? sum / channels : -((-sum + channels - 1) / channels);
    out[f] = narrow(mean);
  }
}

}  // namespace

// An extensible format is judged by its sub-format tag, through CodingTag. *why is written only
// when nothing is returned.
std::optional<SampleCoding> SampleCodingOf(const WaveFormat& format, std::string* why) {
  const uint16_t tag = CodingTag(format);
  const uint16_t bits = format.bitsPerSample;
  if (tag == kFormatTagPcm) {
    switch (bits) {
      case 8: return SampleCoding::Unsigned8;
      case 16: return SampleCoding::Signed16;
      case 24: return SampleCoding::Signed24;
      case 32: return SampleCoding::Signed32;
      default: break;
    }
    *why = "unsupported coding: " + std::to_string(bits) + "-bit PCM (8, 16, 24 or 32 bits are read)";
    return std::nullopt;
  }
  if (tag == kFormatTagFloat) {
    if (bits == 32) return SampleCoding::Float32;
    if (bits == 64) return SampleCoding::Float64;
    *why = "unsupported coding: " + std::to_string(bits) + "-bit float (32 or 64 bits are read)";
    return std::nullopt;
  }
  if (tag == kFormatTagALaw || tag == kFormatTagMuLaw) {
    if (bits == 8) return tag == kFormatTagALaw ? SampleCoding::ALaw : SampleCoding::MuLaw;
    *why = "unsupported coding: " + std::to_string(bits) + "-bit " +
           (tag == kFormatTagALaw ? "A-law" : "mu-law") + " (8 bits are read)";
    return std::nullopt;
  }
  *why = "unsupported coding: format tag " + FormatTagText(tag) +
         " (PCM, float, A-law and mu-law are read)";
  return std::nullopt;
}

size_t BytesPerSample(SampleCoding coding) {
  switch (coding) {
    case SampleCoding::Unsigned8:
    case SampleCoding::ALaw:
    case SampleCoding::MuLaw: return 1;
    case SampleCoding::Signed16: return 2;
    case SampleCoding::Signed24: return 3;
    case SampleCoding::Signed32:
    case SampleCoding::Float32: return 4;
    case SampleCoding::Float64: return 8;
  }
  return 1;
}

void ConvertToPcm16(SampleCoding coding, const uint8_t* in, size_t frames, uint16_t channels,
                    bool mix, int16_t* out) {
  // A shortcut with the same result as widening and narrowing, since a 16-bit sample has nothing
  // below its last bit to round.
  if (coding == SampleCoding::Signed16 && (!mix || channels == 1)) {
    for (size_t i = 0; i < frames * channels; ++i) out[i] = LoadLittleEndian16(in + 2 * i);
    return;
  }
  Convert(coding, in, frames, channels, mix, out, Narrowed);
}

void ConvertToPcm8(SampleCoding coding, const uint8_t* in, size_t frames, uint16_t channels,
                   bool mix, uint8_t* out) {
  Convert(coding, in, frames, channels, mix, out, Narrowed8);
}

void ConvertToG711(SampleCoding coding, const uint8_t* in, size_t frames, uint16_t channels,
                   bool mix, bool alaw, uint8_t* out) {
  if (alaw)
    Convert(coding, in, frames, channels, mix, out, EncodeALawFrom32);
  else
    Convert(coding, in, frames, channels, mix, out, EncodeMuLawFrom32);
}

}  // namespace zel::codec
