#pragma once

#include <cstdint>
#include <string>

namespace zel::codec {

// The library's open sessions, each named by a non-zero handle that is never
// given out twice in a process, so a stale handle stays invalid.
uint32_t OpenSession(std::string folder);
bool SessionIsOpen(uint32_t handle);
bool CloseSession(uint32_t handle);

}  // namespace zel::codec
