/*
 * Turns the stored bytes of a format header into a WaveFormatHeader by way of a private struct of
 * the same layout.
 */
#include "riff_chunks.h"

#include <cstring>

#include "plugin/module/little_endian.h"

namespace zel {
namespace {
struct PackedHeader {
  Le16 FormatTag;
  Le16 Channels;
  Le32 SamplesPerSec;
  Le32 AvgBytesPerSec;
  Le16 BlockAlign;
  Le16 BitsPerSample;
  Le16 ExtraSize;
};
// The copy below relies on there being no padding: five Le16 and two Le32 make 18 bytes.
static_assert(sizeof(PackedHeader) == kWaveFormatHeaderSize);
}  // namespace

WaveFormatHeader DecodeWaveFormatHeader(const uint8_t (&bytes)[kWaveFormatHeaderSize]) {
  PackedHeader p;
  std::memcpy(&p, bytes, sizeof p);
  return {p.FormatTag, p.Channels, p.SamplesPerSec, p.AvgBytesPerSec,
          p.BlockAlign, p.BitsPerSample, p.ExtraSize};
}

}  // namespace zel
