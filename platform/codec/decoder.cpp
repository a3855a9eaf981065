#include "platform/codec/decoder.h"

#include <algorithm>

#include "platform/codec/g711.h"
#include "platform/codec/pcm.h"

namespace zel::codec {
namespace {

template <int16_t (*Expand)(uint8_t)>
size_t DecodeEachByte(const uint8_t* input, size_t n, int16_t* samples) {
  for (size_t i = 0; i < n; ++i) samples[i] = Expand(input[i]);
  return n;
}

}  // namespace

size_t Decoder::MaxSamples(size_t n) const {
  switch (kind_) {
    case CodecKind::Pcm16: return (n + 1) / 2;
    case CodecKind::ZelSpeech: return 2 * n;
    default: return n;
  }
}

size_t Decoder::Decode(const uint8_t* input, size_t n, int16_t* samples) {
  switch (kind_) {
    case CodecKind::Pcm8: return DecodeEachByte<DecodePcm8>(input, n, samples);
    case CodecKind::ALaw: return DecodeEachByte<DecodeALaw>(input, n, samples);
    case CodecKind::MuLaw: return DecodeEachByte<DecodeMuLaw>(input, n, samples);
    case CodecKind::Pcm16: {
      size_t count = 0;
      for (size_t i = 0; i < n; ++i) {
        if (lowByte_ < 0) {
          lowByte_ = input[i];
        } else {
          samples[count++] = static_cast<int16_t>(lowByte_ | (input[i] << 8));
          lowByte_ = -1;
        }
      }
      return count;
    }
    case CodecKind::ZelSpeech:
      // The earlier sample sits in the high nibble.
      for (size_t i = 0; i < n; ++i) {
        samples[2 * i] = ImaDecode(ima_, input[i] >> 4);
        samples[2 * i + 1] = ImaDecode(ima_, input[i] & 0x0Fu);
      }
      return 2 * n;
  }
  return 0;
}

size_t Decoder::DecodeBytes(const uint8_t* input, size_t n, uint8_t* output, ByteOrder order) {
  constexpr size_t kChunkBytes = 1024;
  int16_t samples[2 * kChunkBytes];
  size_t written = 0;
  for (size_t offset = 0; offset < n; offset += kChunkBytes) {
    const size_t count = Decode(input + offset, std::min(kChunkBytes, n - offset), samples);
    for (size_t i = 0; i < count; ++i, written += 2) {
      if (order == ByteOrder::BigEndian)
        StoreBigEndian16(samples[i], output + written);
      else
        StoreLittleEndian16(samples[i], output + written);
    }
  }
  return written;
}

void Decoder::Reset() {
  ima_ = {};
  lowByte_ = -1;
}

}  // namespace zel::codec
