#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/codec/catalogue.h"
#include "platform/codec/ima_adpcm.h"

namespace zel::codec {

enum class ByteOrder { LittleEndian, BigEndian };

// A streaming decoder: it may be fed any number of bytes at a time and keeps
// what it needs between calls (the ADPCM state, half a 16-bit sample), so a
// stream decoded in pieces gives the same samples as decoded at once.
class Decoder {
 public:
  explicit Decoder(CodecKind kind) : kind_(kind) {}

  CodecKind Kind() const { return kind_; }

  // The most samples that n further input bytes can yield.
  size_t MaxSamples(size_t n) const;

  // Decodes n bytes into samples; returns how many were written.
  size_t Decode(const uint8_t* input, size_t n, int16_t* samples);

  // Decodes n bytes into 16-bit samples of the given byte order; returns the
  // number of bytes written, at most 2 * MaxSamples(n).
  size_t DecodeBytes(const uint8_t* input, size_t n, uint8_t* output, ByteOrder order);

  // Back to the start of a stream.
  void Reset();

 private:
  // Decodes n bytes, handing each sample to emit in turn; returns the count.
  template <class Emit>
  size_t Run(const uint8_t* input, size_t n, Emit emit);

  CodecKind kind_;
  ImaState ima_;
  int lowByte_ = -1;  // the first byte of a 16-bit sample split across calls
};

}  // namespace zel::codec
