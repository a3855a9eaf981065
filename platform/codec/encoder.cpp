/*
 * Turns 16-bit samples into a codec's bytes, either piece by piece or, through EncodeAll, in one
 * call. The 8-bit and 16-bit codecs keep nothing between calls; the ADPCM codec carries its
 * predictor state and possibly one unpaired code. A stream therefore needs its Encode calls in
 * order on one Encoder, then Finish.
 */
#include "platform/codec/encoder.h"

#include "platform/codec/g711.h"
#include "platform/codec/pcm.h"

namespace zel::codec {
namespace {

template <uint8_t (*Compress)(int16_t)>
size_t EncodeEachSample(const int16_t* samples, size_t count, uint8_t* output) {
  for (size_t i = 0; i < count; ++i) output[i] = Compress(samples[i]);
  return count;
}

}  // namespace

size_t Encoder::MaxBytes(size_t count) const {
  switch (kind_) {
    case CodecKind::Pcm16: return 2 * count;
    // Counts a code left from an earlier call and the byte Finish may add: 2 samples after a
    // pending one make 3 codes, hence (2 + 2) / 2 = 2 bytes.
    case CodecKind::ZelSpeech: return (count + 2) / 2;
    default: return count;
  }
}

size_t Encoder::Encode(const int16_t* samples, size_t count, uint8_t* output) {
  switch (kind_) {
    case CodecKind::Pcm8: return EncodeEachSample<EncodePcm8>(samples, count, output);
    case CodecKind::ALaw: return EncodeEachSample<EncodeALaw>(samples, count, output);
    case CodecKind::MuLaw: return EncodeEachSample<EncodeMuLaw>(samples, count, output);
    case CodecKind::Pcm16:
      for (size_t i = 0; i < count; ++i) StoreLittleEndian16(samples[i], output + 2 * i);
      return 2 * count;
    case CodecKind::ZelSpeech: {
      size_t written = 0;
      for (size_t i = 0; i < count; ++i) {
        const unsigned code = ImaEncode(ima_, samples[i]);
        if (pendingCode_ < 0) {
          pendingCode_ = static_cast<int>(code);
        } else {
          // The earlier sample goes in the high nibble, the order ImaDecodeBytes reads.
          output[written++] = static_cast<uint8_t>(pendingCode_ << 4 | code);
          pendingCode_ = -1;
        }
      }
      return written;
    }
  }
  return 0;
}

size_t Encoder::Finish(uint8_t* output) {
  if (pendingCode_ < 0) return 0;
  // The zero low nibble is still a code, so a decoder yields one extra sample for it.
  output[0] = static_cast<uint8_t>(pendingCode_ << 4);
  pendingCode_ = -1;
  return 1;
}

std::vector<uint8_t> EncodeAll(CodecKind kind, std::span<const int16_t> samples) {
  Encoder encoder(kind);
  // Sized for Encode and Finish together, then trimmed to what was written.
  std::vector<uint8_t> bytes(encoder.MaxBytes(samples.size()));
  size_t size = encoder.Encode(samples.data(), samples.size(), bytes.data());
  size += encoder.Finish(bytes.data() + size);
  bytes.resize(size);
  return bytes;
}

}  // namespace zel::codec
