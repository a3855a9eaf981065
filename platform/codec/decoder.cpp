#include "platform/codec/decoder.h"

#include <array>

#include "platform/codec/g711.h"
#include "platform/codec/ima_byte_decoder.h"
#include "platform/codec/pcm.h"

namespace zel::codec {
namespace {

using CodeTable = std::array<int16_t, 256>;

CodeTable TableOf(int16_t (*expand)(uint8_t)) {
  CodeTable table{};
  for (unsigned code = 0; code < table.size(); ++code) table[code] = expand(static_cast<uint8_t>(code));
  return table;
}

// Each code of an 8-bit codec is expanded once, on first use.
const CodeTable& TableFor(CodecKind kind) {
  static const CodeTable pcm8 = TableOf(DecodePcm8);
  static const CodeTable aLaw = TableOf(DecodeALaw);
  static const CodeTable muLaw = TableOf(DecodeMuLaw);
  return kind == CodecKind::Pcm8 ? pcm8 : kind == CodecKind::ALaw ? aLaw : muLaw;
}

}  // namespace

size_t Decoder::MaxSamples(size_t n) const {
  switch (kind_) {
    case CodecKind::Pcm16: return (n + 1) / 2;
    case CodecKind::ZelSpeech: return 2 * n;
    default: return n;
  }
}

// One loop per codec, with the sample store inlined into it: the decoder's
// cost is the codec's arithmetic, not a call per sample.
template <class Emit>
size_t Decoder::Run(const uint8_t* input, size_t n, Emit emit) {
  switch (kind_) {
    case CodecKind::Pcm8:
    case CodecKind::ALaw:
    case CodecKind::MuLaw: {
      const CodeTable& table = TableFor(kind_);
      for (size_t i = 0; i < n; ++i) emit(table[input[i]]);
      return n;
    }
    case CodecKind::Pcm16: {
      size_t i = 0, count = 0;
      if (n > 0 && lowByte_ >= 0) {
        emit(static_cast<int16_t>(lowByte_ | (input[0] << 8)));
        lowByte_ = -1;
        i = count = 1;
      }
      for (; i + 1 < n; i += 2, ++count) emit(LoadLittleEndian16(input + i));
      if (i < n) lowByte_ = input[i];
      return count;
    }
    case CodecKind::ZelSpeech: {
      // A local copy of the state stays in registers; the output stores
      // could otherwise alias the member.
      ImaState state = ima_;
      ImaDecodeBytes(state, input, n, [&emit](int16_t earlier, int16_t later) {
        emit(earlier);
        emit(later);
      });
      ima_ = state;
      return 2 * n;
    }
  }
  return 0;
}

size_t Decoder::Decode(const uint8_t* input, size_t n, int16_t* samples) {
  return Run(input, n, [&samples](int16_t sample) { *samples++ = sample; });
}

size_t Decoder::DecodeBytes(const uint8_t* input, size_t n, uint8_t* output, ByteOrder order) {
  uint8_t* at = output;
  if (kind_ == CodecKind::ZelSpeech) {
    // Both samples of a byte in one 4-byte store: stores, not the codec,
    // would otherwise bound the loop.
    ImaState state = ima_;
    if (order == ByteOrder::BigEndian) {
      ImaDecodeBytes(state, input, n, [&at](int16_t earlier, int16_t later) {
        const uint32_t pair =
            static_cast<uint32_t>(static_cast<uint16_t>(earlier)) << 16 | static_cast<uint16_t>(later);
        StoreBigEndian32(pair, at);
        at += 4;
      });
    } else {
      ImaDecodeBytes(state, input, n, [&at](int16_t earlier, int16_t later) {
        const uint32_t pair =
            static_cast<uint32_t>(static_cast<uint16_t>(later)) << 16 | static_cast<uint16_t>(earlier);
        StoreLittleEndian32(pair, at);
        at += 4;
      });
    }
    ima_ = state;
    return static_cast<size_t>(at - output);
  }
  if (order == ByteOrder::BigEndian) {
    Run(input, n, [&at](int16_t sample) {
      StoreBigEndian16(sample, at);
      at += 2;
    });
  } else {
    Run(input, n, [&at](int16_t sample) {
      StoreLittleEndian16(sample, at);
      at += 2;
    });
  }
  return static_cast<size_t>(at - output);
}

void Decoder::Reset() {
  ima_ = {};
  lowByte_ = -1;
}

}  // namespace zel::codec
