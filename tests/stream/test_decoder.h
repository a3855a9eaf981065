#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_object.h"
#include <zel/host_objects.h>

namespace zel::testing {

// What a test decoder does in one Process: how many output bytes it writes
// for each input byte it takes, and what it answers.
struct DecoderStep {
  uint32_t expansion = 2;
  Result result = Ok;
  uint32_t extraBytes = 0;  // written beyond expansion * taken
};

// What the test decoders were told and saw, kept by the test so it outlives
// them.
struct DecoderLog {
  std::vector<DecoderStep> steps;  // one per Process; the last one repeats
  std::vector<int32_t> sizesSeen;  // "SoundStreamFilter_iSize" at each Process
  std::vector<Dictionary*> propertiesSeen;
  int32_t channelsSeen = -1;
  int32_t codecSeen = -1;
  uint32_t made = 0, begins = 0, processes = 0, ends = 0;
};

// A decoder class for the stream to create: it takes exactly the block size
// it finds in its properties from the source and writes each byte
// `expansion` times. It notes its calls in the host's journal (while that is
// on), so a test sees them in order with the host calls around them.
class TestDecoder final : public host::HostObject<SoundStreamFilter> {
 public:
  TestDecoder(host::Host& host, DecoderLog& log);
  ~TestDecoder() override;

  Result ZEL_CALL Begin(HostStream* source, HostStream* output, Dictionary* properties) override;
  Result ZEL_CALL Process(HostStream* source, HostStream* output) override;
  Result ZEL_CALL End(HostStream* source, HostStream* output) override;

 private:
  DecoderLog& log_;
  Dictionary* properties_ = nullptr;
};

// Makes TestDecoder the host's decoder class (ZelDecoder), logging into log.
void RegisterTestDecoder(host::Host& host, DecoderLog& log);

}  // namespace zel::testing
