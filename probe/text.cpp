/*
 * Turns identifiers, result codes, numbers and strings into the text that the probe prints, each
 * returned as a string of its own.
 */
#include "probe/text.h"

#include <cstdio>

namespace zel::probe {

std::string GuidText(const Guid& id) {
  const uint8_t* b = id.bytes;
  char text[40];
  // The first three groups are stored low byte first, so they print reversed: bytes 04 C8 28 0D
  // give 0D28C804. The text takes 38 characters and a terminator, which fits in 40.
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12],
                b[13], b[14], b[15]);
  return text;
}

std::string ResultText(Result r) {
  if (const char* name = ResultName(r)) return name;
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(r));
  return text;
}

std::string Number(uint64_t value) { return std::to_string(value); }

std::string QuotedText(const char* text) {
  if (text == nullptr) return "null";
  std::string quoted(text);
  // A longer text keeps its first 64 bytes and gains three dots, so up to 67 stand between the
  // quotes.
  if (quoted.size() > 64) quoted = quoted.substr(0, 64) + "...";
  return "\"" + quoted + "\"";
}

}  // namespace zel::probe
