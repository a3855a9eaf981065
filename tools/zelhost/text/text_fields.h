#pragma once

#include <cstdint>
#include <string>

namespace zel::tool {

// "0x" and value in at least `digits` upper-case hex digits.
std::string HexText(uint32_t value, int digits);
// value with exactly `decimals` digits after the point.
std::string FixedText(double value, int decimals);
// s as a quoted JSON string: quote and backslash escaped, control bytes as
// \u00XX, UTF-8 as it is, and each byte that is not UTF-8 (a file name in
// another encoding) as \uFFFD, the replacement character.
std::string JsonString(const std::string& s);

}  // namespace zel::tool
