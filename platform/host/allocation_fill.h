#pragma once

#include <cstdint>

namespace zel::host {

// What fills the memory the host hands out (allocations, handles' memory):
// not zero, so that a module reading what it never wrote is seen.
constexpr uint8_t kAllocationFill = 0xA5;

}  // namespace zel::host
