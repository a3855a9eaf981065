#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/codec/wav_file.h"

namespace zel::codec {

// The sample codings a WAV file's sound comes in: integers of 8 (unsigned,
// around 128), 16, 24 and 32 bits, floats of 32 and 64 bits (full scale at
// ±1.0), and G.711 A-law and mu-law bytes (decoded by the ITU tables, as
// other tools decode them).
enum class SampleCoding { Unsigned8, Signed16, Signed24, Signed32, Float32, Float64, ALaw, MuLaw };

// The coding of a plain, float or extensible format; nothing, with the reason
// in words in *why, for any other.
std::optional<SampleCoding> SampleCodingOf(const WaveFormat& format, std::string* why);
size_t BytesPerSample(SampleCoding coding);

// Converts frames of interleaved samples to 16 bits, as other tools do without
// dither: wider samples are rounded to the nearest 16-bit step and clipped at
// full scale. With mix, every frame's channels become one sample, their mean
// taken before the rounding; otherwise out gets frames * channels samples.
void ConvertToPcm16(SampleCoding coding, const uint8_t* in, size_t frames, uint16_t channels,
                    bool mix, int16_t* out);
// The same to unsigned 8-bit samples, rounded from the input's own
// precision, not from 16 bits: a rounding of a rounding would be off by a
// step where the first lands on a half.
void ConvertToPcm8(SampleCoding coding, const uint8_t* in, size_t frames, uint16_t channels,
                   bool mix, uint8_t* out);
// The same to G.711 codes (alaw set: A-law, else mu-law), rounded once from
// the input's own precision to the code's.
void ConvertToG711(SampleCoding coding, const uint8_t* in, size_t frames, uint16_t channels,
                   bool mix, bool alaw, uint8_t* out);

}  // namespace zel::codec
