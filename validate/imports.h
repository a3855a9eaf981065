#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/instance.h"
#include "platform/host/negotiation.h"
#include <zel/module_interfaces.h>
#include <zel/result_codes.h>
#include <zel/sound_description.h>

namespace zel::validate {

class ValidationHost;

// What one import delivered to a receptor of the validator's host.
struct Delivered {
  Result result = Ok;           // of the last Push
  size_t pushes = 0;
  std::vector<uint8_t> bytes;   // everything the receptor was given
  std::vector<uint32_t> counts;  // the count of every block or read
  std::vector<uint32_t> sizeHints;
  bool described = false;
  SoundDescription description{};
  host::Negotiation negotiation;  // what the reader offered and told
  std::string guardDamage;  // a write outside a lent buffer
  std::string misuse;       // a buffer put back that was not lent, and the like
  Result lastRead = Ok;     // the read that ended a stream receptor's reading
};

// Enough pushes for a delivery of single bytes of the largest file made here.
constexpr size_t kPushLimit = 4'000'000;

// A reader bound to an instance's source, and the two ways to import.
// A block import pushes until the reader answers anything but ErrMoreData
// (and at most a bound's worth of times, so a reader that never ends fails
// instead of hanging the check).
Delivered ThroughBlocks(ValidationHost& v, host::Instance& instance, Unknown* source,
                        host::Delivery choice, uint32_t bufferSize, size_t pushLimit = kPushLimit);
Delivered ThroughStream(ValidationHost& v, host::Instance& instance, Unknown* source,
                        host::Delivery choice, uint32_t readSize,
                        std::optional<double> startTime = std::nullopt,
                        std::optional<int32_t> startFrame = std::nullopt);
// Pushes on an attached reader into a fresh receptor, as above; at most
// pushLimit times, after which the result is still ErrMoreData.
Delivered PushBlocks(ValidationHost& v, SoundReader* reader, host::Delivery choice, uint32_t bufferSize,
                     size_t pushLimit = kPushLimit);
Delivered PushStream(ValidationHost& v, SoundReader* reader, host::Delivery choice, uint32_t readSize,
                     std::optional<double> startTime = std::nullopt,
                     std::optional<int32_t> startFrame = std::nullopt);

const char* ChoiceName(host::Delivery choice);

// Reads a stream handed over to its end in reads of a size: Ok at the end
// (a Read answering ErrEndOfData, or Ok with nothing), a failing read's
// answer, or ErrMoreData after kPushLimit reads or 64 MiB.
Result ReadToEnd(SoundStream* stream, uint32_t size, std::vector<uint8_t>* bytes);

}  // namespace zel::validate
