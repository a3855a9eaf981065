#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/codec/catalogue.h"
#include "platform/codec/ima_adpcm.h"

namespace zel::codec {

// A streaming encoder, the mirror of Decoder. Interleaved samples go in; the
// codec's bytes come out. The ADPCM codec packs two samples a byte, so an odd
// sample waits for the next call or for Finish.
class Encoder {
 public:
  explicit Encoder(CodecKind kind) : kind_(kind) {}

  // The most bytes that count further samples (and Finish) can yield.
  size_t MaxBytes(size_t count) const;

  // Encodes count samples; returns how many bytes were written.
  size_t Encode(const int16_t* samples, size_t count, uint8_t* output);

  // Writes a sample still waiting for its byte, padded with a zero code;
  // returns the bytes written (0 or 1).
  size_t Finish(uint8_t* output);

 private:
  CodecKind kind_;
  ImaState ima_;
  int pendingCode_ = -1;
};

// A whole sound in one call.
std::vector<uint8_t> EncodeAll(CodecKind kind, std::span<const int16_t> samples);

}  // namespace zel::codec
