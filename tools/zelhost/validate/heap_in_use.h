#pragma once

#include <cstdint>
#include <optional>

namespace zel::validate {

// Bytes the process's heap holds in use now, by what the platform gives:
// the sanitizer's allocator when there is one, mallinfo2 on Linux, the
// process's private bytes on Windows. Nothing where none of them is there.
std::optional<uint64_t> HeapInUse();

}  // namespace zel::validate
