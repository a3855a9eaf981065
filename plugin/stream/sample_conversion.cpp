#include "sample_conversion.h"

// GCC only: the C library's header for it does not compile as C++ with clang.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
#include <sys/platform/x86.h>
#define ZEL_PICKS_AVX2 1
#endif

namespace zel {

// The pass over a large buffer costs about as much as the host's copy into
// it, so on x86-64 Linux a build for AVX2 runs where the processor has it.
// Elsewhere (and for other processors) the portable loop runs, vectorised for
// the build's baseline.
#if defined(ZEL_PICKS_AVX2)
namespace {

__attribute__((target("avx2"))) void SwapSampleBytesAvx2(uint8_t* bytes, size_t samples) {
  SwapSampleBytesPortable(bytes, samples);
}

}  // namespace

void SwapSampleBytes(uint8_t* bytes, size_t samples) {
  // What the C library learnt of the processor as the process started, read
  // from its memory. Asking the processor itself, as a choice made at load
  // time does, costs a trip to the hypervisor per question in a virtual
  // machine, every time the module is loaded.
  if (CPU_FEATURE_ACTIVE(AVX2))
    SwapSampleBytesAvx2(bytes, samples);
  else
    SwapSampleBytesPortable(bytes, samples);
}
#else
void SwapSampleBytes(uint8_t* bytes, size_t samples) { SwapSampleBytesPortable(bytes, samples); }
#endif

}  // namespace zel
