/*
 * A scripted decoder for the stream tests. The factory registered with the host makes one on
 * request; Begin keeps the properties, and each Process reads one block from the source, expands
 * it into the output and answers as its step says. Counts and observed values go into a log owned
 * by the test, so they can be read after the decoder is gone.
 */
#include "test_decoder.h"

#include <algorithm>

#include <zel/identifiers.h>

namespace zel::testing {

TestDecoder::TestDecoder(host::Host& host, DecoderLog& log)
    : HostObject(host, "TestDecoder", IID_SoundStreamFilter), log_(log) {
  ++log_.made;
}

TestDecoder::~TestDecoder() {
  if (properties_ != nullptr) properties_->Release();
}

Result ZEL_CALL TestDecoder::Begin(HostStream*, HostStream*, Dictionary* properties) {
  if (TheHost().journal.Enabled()) TheHost().journal.Add("TestDecoder.Begin()");
  ++log_.begins;
  // The new dictionary is referenced before the old one is released, so a second Begin with the
  // same dictionary cannot destroy it in between.
  if (properties != nullptr) properties->AddRef();
  if (properties_ != nullptr) properties_->Release();
  properties_ = properties;
  return Ok;
}

Result ZEL_CALL TestDecoder::Process(HostStream* source, HostStream* output) {
  if (TheHost().journal.Enabled()) TheHost().journal.Add("TestDecoder.Process()");
  // Uses the count before this call is added. With two steps, calls 0 and 1 take steps 0 and 1,
  // and call 2 takes min(2, 1) = 1 again; an empty list gives the default step.
  const DecoderStep step = log_.steps.empty()
                               ? DecoderStep{}
                               : log_.steps[std::min<size_t>(log_.processes, log_.steps.size() - 1)];
  ++log_.processes;
  int32_t size = 0;
  if (properties_ == nullptr ||
      properties_->Get(kTypeInt32, &size, 4, "SoundStreamFilter_iSize") != Ok)
    return ErrNotReady;
  properties_->Get(kTypeInt32, &log_.channelsSeen, 4, "SoundStreamFilter_iNumChannels");
  properties_->Get(kTypeInt32, &log_.codecSeen, 4, "ZelCodecClassID");
  log_.sizesSeen.push_back(size);
  log_.propertiesSeen.push_back(properties_);

  std::vector<uint8_t> taken(static_cast<size_t>(size));
  uint32_t got = 0;
  if (Result r = source->Read(taken.data(), static_cast<uint32_t>(size), &got)) return r;
  std::vector<uint8_t> decoded;
  // Works from what was read, not what was asked for, so a short block decodes to less. With
  // expansion 2 the bytes 1, 2 become 1, 1, 2, 2.
  for (uint32_t i = 0; i < got; ++i) decoded.insert(decoded.end(), step.expansion, taken[i]);
  decoded.insert(decoded.end(), step.extraBytes, 0xEE);
  uint32_t written = 0;
  if (Result r = output->Write(decoded.data(), static_cast<uint32_t>(decoded.size()), &written))
    return r;
  // The scripted result comes after the output is written, so a step can fail and still have
  // delivered bytes.
  return step.result;
}

Result ZEL_CALL TestDecoder::End(HostStream*, HostStream*) {
  if (TheHost().journal.Enabled()) TheHost().journal.Add("TestDecoder.End()");
  ++log_.ends;
  return Ok;
}

void RegisterTestDecoder(host::Host& host, DecoderLog& log) {
  // The factory holds log by reference, so the log has to live as long as the host may create
  // decoders.
  host.RegisterFactory(ZelDecoder, [&log](host::Host& h, const Guid& id, void** object) -> Result {
    if (id != IID_SoundStreamFilter) return ErrNoInterface;
    *object = static_cast<SoundStreamFilter*>(new TestDecoder(h, log));
    return Ok;
  });
}

}  // namespace zel::testing
