/*
 * Works out from a sound's description and the decode options where delivery starts and how many
 * output bytes to expect. LayoutFor takes the offset from StartByte to see how much data remains.
 */
#include "decode_plan.h"

#include <algorithm>
#include <cmath>

namespace zel::tool {

std::optional<uint32_t> StartByte(const SoundDescription& d, const DecodeOptions& options) {
  uint32_t frame = 0;
  if (options.startSeconds) {
    const double product = static_cast<double>(static_cast<int32_t>(uint32_t{d.SampleRate})) *
                           *options.startSeconds;
    // The bound lies just under 2^63, so the cast to int64_t below is defined; that cast drops the
    // fraction of a frame.
    if (!std::isfinite(product) || std::fabs(product) >= 9.2e18) return std::nullopt;
    frame = static_cast<uint32_t>(static_cast<int64_t>(product));
  } else if (options.startFrame) {
    frame = static_cast<uint32_t>(*options.startFrame);
  }
  // Multiplied unsigned, so a large product wraps modulo 2^32. With 0 bytes per frame the offset
  // is 0 for whatever frame.
  return static_cast<uint32_t>(static_cast<uint32_t>(int32_t{d.BytesPerFrame}) * frame);
}

WavLayout LayoutFor(const SoundDescription& d, const DecodeOptions& options, uint64_t fileBytes,
                    uint32_t dataPosition) {
  WavLayout layout;
  layout.channels = static_cast<uint16_t>(uint32_t{d.Channels});
  layout.sampleRate = d.SampleRate;
  const uint32_t size = d.DataSize;
  // No start byte counts as the end of the data, so nothing remains.
  const uint32_t start = StartByte(d, options).value_or(size);
  uint64_t remaining = start > size ? 0 : size - start;
  const uint64_t from = uint64_t{dataPosition} + start;
  // With 1000 data bytes at position 54, start 200 and a file of 900 bytes, 800 becomes 646.
  remaining = std::min(remaining, fileBytes > from ? fileBytes - from : 0);
  const uint32_t bits = d.BitsPerSample;
  switch (options.mode) {
    case DecodeMode::WholeFile:
      layout.form = SampleForm::WholeFile;
      layout.expectedBytes = fileBytes;
      break;
    case DecodeMode::Plain:
      layout.form = bits == 8 ? SampleForm::Signed8 : SampleForm::BigEndian16;
      layout.expectedBytes = bits == 8 ? remaining : remaining & ~uint64_t{1};
      break;
    case DecodeMode::Decoded:
      layout.form = SampleForm::BigEndian16;
      // Multiplying first keeps the division exact: 300 bytes at 12 bits give 400, where 16 / 12
      // would already be 1.
      layout.expectedBytes = bits == 0 || bits > 16 ? remaining : remaining * 16 / bits;
      break;
  }
  return layout;
}

}  // namespace zel::tool
