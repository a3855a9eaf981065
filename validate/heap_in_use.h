#pragma once

#include <cstdint>
#include <optional>

namespace zel::validate {

// Bytes the process's heap holds in use now, by what the platform gives:
// the sanitizer's allocator when there is one, mallinfo2 on Linux, the busy
// blocks of the process's heaps on Windows. Nothing where none of them is
// there.
std::optional<uint64_t> HeapInUse();

}  // namespace zel::validate
