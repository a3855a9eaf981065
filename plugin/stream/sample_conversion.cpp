#include "sample_conversion.h"

namespace zel {

// The pass over a large buffer costs about as much as the host's copy into
// it, so on x86-64 Linux a build for AVX2 is chosen at load time where the
// processor has it. Elsewhere (and for other processors) the portable loop
// runs, vectorised for the build's baseline.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void SwapSampleBytes(uint8_t* bytes, size_t samples) {
  SwapSampleBytesPortable(bytes, samples);
}

}  // namespace zel
