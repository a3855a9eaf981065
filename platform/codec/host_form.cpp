#include "platform/codec/host_form.h"

#include "platform/codec/decoder.h"

namespace zel::codec {

std::vector<uint8_t> DecodedHostForm(CodecKind kind, std::span<const uint8_t> data) {
  Decoder decoder(kind);
  std::vector<uint8_t> out(2 * decoder.MaxSamples(data.size()));
  // Trims the room MaxSamples allowed for half a sample: 3 bytes of PCM16 reserve 4 and yield 2.
  out.resize(decoder.DecodeBytes(data.data(), data.size(), out.data(), ByteOrder::BigEndian));
  return out;
}

std::vector<uint8_t> PlainHostForm(uint16_t bitsPerSample, std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  out.reserve(data.size());
  if (bitsPerSample == 8) {
    for (uint8_t u : data) out.push_back(static_cast<uint8_t>(u - 128));
    return out;
  }
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    out.push_back(data[i + 1]);
    out.push_back(data[i]);
  }
  // Samples smaller than a byte leave no half sample in an odd last byte:
  // it comes as stored.
  if (bitsPerSample != 16 && data.size() % 2 != 0) out.push_back(data.back());
  return out;
}

}  // namespace zel::codec
