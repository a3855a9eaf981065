#pragma once

#include <cstdint>
#include <vector>

#include <zel/guid.h>
#include <zel/sound_description.h>

namespace zel::host {

// How a host receptor answers NegotiateFormat.
enum class Delivery {
  Plain,             // neither the whole file nor the decoder
  Decoded,           // the offered decoder, data-relative positions
  WholeFile,         // the offered whole-file format, no decoder
  WholeFileDecoded,  // both
};

// What a reader offered a receptor and what the receptor was told.
struct Negotiation {
  Delivery choice = Delivery::Plain;

  bool negotiated = false;
  std::vector<uint32_t> rates;
  std::vector<uint32_t> depths;
  std::vector<Guid> formats;   // as offered, before the answer
  std::vector<Guid> decoders;  // as offered, before the answer
  bool described = false;
  SoundDescription description{};

  // Records the offer and writes the answer into the first entries: the
  // second offered entry of a list when the choice takes it, null otherwise.
  void Answer(uint32_t rateCount, const uint32_t* rateList, uint32_t depthCount,
              const uint32_t* depthList, uint32_t formatCount, Guid* formatList,
              uint32_t decoderCount, Guid* decoderList);
  void Describe(const SoundDescription* offered);
};

}  // namespace zel::host
