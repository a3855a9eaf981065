/*
 * Records a reader's offer and answers it in the reader's own lists. Answer copies the lists
 * before Choose overwrites their first entries, so the record shows the offer and not the reply.
 */
#include "platform/host/negotiation.h"

namespace zel::host {

namespace {

template <class T>
std::vector<T> Copy(uint32_t count, const T* list) {
  // A null list counts as empty, whatever its count.
  return list == nullptr ? std::vector<T>{} : std::vector<T>(list, list + count);
}

void Choose(bool take, uint32_t count, Guid* list) {
  if (list == nullptr || count == 0) return;
  // {A, B} becomes {B, B} when taken and {null, B} when declined; a single entry becomes null
  // either way.
  list[0] = take && count > 1 ? list[1] : Guid{};
}

}  // namespace

void Negotiation::Answer(uint32_t rateCount, const uint32_t* rateList, uint32_t depthCount,
                         const uint32_t* depthList, uint32_t formatCount, Guid* formatList,
                         uint32_t decoderCount, Guid* decoderList) {
  negotiated = true;
  rates = Copy(rateCount, rateList);
  depths = Copy(depthCount, depthList);
  formats = Copy<Guid>(formatCount, formatList);
  decoders = Copy<Guid>(decoderCount, decoderList);
  bool wholeFile = choice == Delivery::WholeFile || choice == Delivery::WholeFileDecoded;
  bool decoded = choice == Delivery::Decoded || choice == Delivery::WholeFileDecoded;
  Choose(wholeFile, formatCount, formatList);
  Choose(decoded, decoderCount, decoderList);
}

void Negotiation::Describe(const SoundDescription* offered) {
  // Null clears the flag but leaves the earlier description in place.
  described = offered != nullptr;
  if (offered != nullptr) description = *offered;
}

}  // namespace zel::host
