#include "byte_swap_stream.h"
#include "plugin/module/host_answer.h"
#include "sample_conversion.h"
#include "sound_stream.h"

namespace zel {
namespace {

constexpr uint32_t kChunkBytes = 1024;

// 8-bit samples back to the file's form through a chunk of our own, so the
// caller's bytes stay as they are. *written is set only when all went out.
Result WriteSignFlipped(HostStream* stream, const uint8_t* from, uint32_t count,
                        uint32_t* written) {
  uint8_t chunk[kChunkBytes];
  uint32_t total = 0;
  while (count > 0) {
    const uint32_t n = count < kChunkBytes ? count : kChunkBytes;
    CopySignFlipped(chunk, from, n);
    from += n;
    count -= n;
    uint32_t w = 0;
    const Result r = FromHost(stream->Write(chunk, n, &w));
    if (r != Ok) return r;
    total += w;
  }
  *written = total;
  return Ok;
}

}  // namespace

Result ZEL_CALL SoundStreamObject::Write(const void* buffer, uint32_t count, uint32_t* written) {
  if (!input_) return ErrNotReady;
  if (WholeFile()) return input_->Write(buffer, count, written);
  switch (Form().bitsPerSample) {
    case 16:
      return ByteSwapStream(input_.Get()).WriteSamples(buffer, count / 2, written);
    case 8:
      return WriteSignFlipped(input_.Get(), static_cast<const uint8_t*>(buffer), count, written);
    default:
      return input_->Write(buffer, count, written);
  }
}

}  // namespace zel
