#include "byte_swap_stream.h"

#include "plugin/module/result_codes.h"
#include "sample_conversion.h"

namespace zel {

Result ByteSwapStream::ReadSamples(void* samples, uint32_t n, uint32_t* bytesRead) {
  uint32_t got = 0;
  const Result r = stream_->Read(samples, 2 * n, &got);
  if (bytesRead != nullptr) *bytesRead = got;
  if (r != Ok && r != ErrEndOfData) return r;
  // A stream that claims more than was asked is held to the request.
  const uint32_t bytes = got < 2 * n ? got : 2 * n;
  SwapSampleBytes(static_cast<uint8_t*>(samples), bytes / 2);
  return r;
}

Result ByteSwapStream::WriteSamples(const void* samples, uint32_t n, uint32_t* bytesWritten) {
  *bytesWritten = 0;
  const auto* from = static_cast<const uint8_t*>(samples);
  Result r = Ok;
  while (r == Ok && n > 0) {
    const uint32_t k = n < kChunkSamples ? n : kChunkSamples;
    CopySwappedSamples(chunk_, from, k);
    n -= k;
    from += 2 * k;
    uint32_t written = 0;
    r = stream_->Write(chunk_, 2 * k, &written);
    *bytesWritten += written;
  }
  return r;
}

}  // namespace zel
