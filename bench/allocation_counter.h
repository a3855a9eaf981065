#pragma once

#include <cstdint>

namespace zel::bench {

// Every operator new of the program so far, the host's books and the
// standard library's containers included: a benchmark that reads it before
// and after its loop sees what each iteration allocates.
uint64_t AllocationCount();

}  // namespace zel::bench
