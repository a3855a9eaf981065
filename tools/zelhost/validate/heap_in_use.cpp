/*
 * Asks one source, chosen at compile time, for the memory in use. The sanitizer is tested before
 * glibc because such a build can define both macros, and mallinfo2 would not see the sanitizer's
 * allocations.
 */
#include "heap_in_use.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>
#elif defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// The sanitizer's allocator, which takes every allocation from malloc.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zel::validate {

std::optional<uint64_t> HeapInUse() {
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS_EX counters{};
  // The size tells Windows that this is the extended structure, the one with PrivateUsage; the
  // cast is needed because the function is declared for the basic one.
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters))
    return std::nullopt;
  return counters.PrivateUsage;
#elif defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  return mallinfo2().uordblks;
#else
  return std::nullopt;
#endif
}

}  // namespace zel::validate
