#pragma once

#include <cstdint>
#include <string>

namespace zel::tool {

// What the tool reads of an input file itself, beside the module's import.
// The size of the file, 0 when it cannot be had.
uint64_t FileBytes(const std::string& path);
// The format tag, which the description does not keep, from the file's
// head; 0 when the head has none.
uint16_t FormatTagOf(const std::string& path);

}  // namespace zel::tool
