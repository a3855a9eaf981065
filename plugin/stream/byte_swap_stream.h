#pragma once

#include <cstdint>

#include <zel/counted_ref.h>
#include <zel/host_objects.h>

namespace zel {

// 16-bit samples between a HostStream and the host's byte order, for the
// length of one Read or Write. Counts n are samples; results and byte counts
// are the HostStream's.
class ByteSwapStream {
 public:
  static constexpr uint32_t kChunkSamples = 1024;

  explicit ByteSwapStream(HostStream* stream) : stream_(CountedRef<HostStream>::Share(stream)) {}

  // Reads n samples in place, whole samples only: a read that stops inside
  // a sample is completed with its other byte, or the stream goes back to
  // the sample's start, so it is always left on a sample boundary. The
  // samples read are swapped also when the read ends the data, since they
  // are delivered all the same.
  Result ReadSamples(void* samples, uint32_t n, uint32_t* bytesRead);
  // Writes n samples through a buffer of its own, in chunks of kChunkSamples;
  // the caller's samples stay as they are. *bytesWritten counts every chunk
  // tried, the failing one included.
  Result WriteSamples(const void* samples, uint32_t n, uint32_t* bytesWritten);

 private:
  Result StepBack();

  CountedRef<HostStream> stream_;
  uint8_t chunk_[2 * kChunkSamples];
};

}  // namespace zel
