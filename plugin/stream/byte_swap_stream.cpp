#include "byte_swap_stream.h"

#include <cstring>

#include "plugin/module/host_answer.h"
#include <zel/result_codes.h>
#include "sample_conversion.h"

namespace zel {

Result ByteSwapStream::ReadSamples(void* samples, uint32_t n, uint32_t* bytesRead) {
  auto* bytes = static_cast<uint8_t*>(samples);
  uint32_t got = 0;
  Result r = FromHost(stream_->Read(bytes, 2 * n, &got));
  // A stream that claims more than was asked is held to the request.
  if (got > 2 * n) got = 2 * n;
  // A read that stops inside a sample gets the sample's other byte; where
  // that does not come, the stream goes back to the sample's start. Either
  // way the next read swaps true pairs, and only whole samples are counted.
  if (r == Ok && got % 2 != 0) {
    uint32_t more = 0;
    r = FromHost(stream_->Read(bytes + got, 1, &more));
    if (more != 0 && (r == Ok || r == ErrEndOfData)) ++got;
  }
  if (got % 2 != 0) {
    --got;
    const Result back = StepBack();
    if (back != Ok && (r == Ok || r == ErrEndOfData)) r = back;
  }
  if (bytesRead != nullptr) *bytesRead = got;
  if (r != Ok && r != ErrEndOfData) return r;
  SwapSampleBytes(bytes, got / 2);
  return r;
}

Result ByteSwapStream::StepBack() {
  uint32_t position = 0;
  const Result r = FromHost(stream_->Tell(&position));
  return r != Ok ? r : FromHost(stream_->Seek(position - 1));
}

Result ByteSwapStream::WriteSamples(const void* samples, uint32_t n, uint32_t* bytesWritten) {
  *bytesWritten = 0;
  const auto* from = static_cast<const uint8_t*>(samples);
  Result r = Ok;
  while (r == Ok && n > 0) {
    const uint32_t k = n < kChunkSamples ? n : kChunkSamples;
    std::memcpy(chunk_, from, 2 * k);
    SwapSampleBytes(chunk_, k);
    n -= k;
    from += 2 * k;
    uint32_t written = 0;
    r = FromHost(stream_->Write(chunk_, 2 * k, &written));
    *bytesWritten += written;
  }
  return r;
}

}  // namespace zel
