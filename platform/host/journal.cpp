/*
 * Builds the text of journal lines and picks stored ones out by prefix. FormatCall in the header
 * chooses an AppendArgument overload by argument type, and each overload only appends to the line
 * it is given, leaving commas and parentheses to FormatCall.
 */
#include "platform/host/journal.h"

#include <cstdio>

#include "platform/host/host_results.h"

namespace zel::host {

std::vector<std::string> Journal::Matching(
    std::initializer_list<std::string_view> prefixes) const {
  std::vector<std::string> found;
  // substr stops at the line's end, so a line shorter than the prefix simply fails to match.
  for (const std::string& line : lines_)
    for (std::string_view prefix : prefixes)
      if (std::string_view(line).substr(0, prefix.size()) == prefix) {
        found.push_back(line);
        // Without this, a line that fits two prefixes would be returned twice.
        break;
      }
  return found;
}

std::string Journal::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + '\n';
  return text;
}

std::string FormatObjectCall(std::string_view kind, uint32_t serial, std::string_view operation) {
  std::string line(kind);
  line += '#';
  line += std::to_string(serial);
  line += '.';
  line += operation;
  line += "()";
  return line;
}

void AppendArgument(std::string& line, uint32_t value) { line += std::to_string(value); }
void AppendArgument(std::string& line, int32_t value) { line += std::to_string(value); }

void AppendArgument(std::string& line, double value) {
  char text[32];
  // Seventeen significant digits tell any two doubles apart: 0.1 reads 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", value);
  line += text;
}

void AppendArgument(std::string& line, const char* text) {
  // Tested before the string_view is built, since that would read through the null pointer.
  if (text == nullptr) {
    line += "null";
    return;
  }
  AppendArgument(line, std::string_view(text));
}

void AppendArgument(std::string& line, std::string_view text) {
  line += '"';
  line += text;
  line += '"';
}

void AppendArgument(std::string& line, const Guid& id) { line += FormatGuid(id); }

void AppendArgument(std::string& line, JournalBytes bytes) {
  static const char digits[] = "0123456789ABCDEF";
  line += '[';
  const auto* p = static_cast<const uint8_t*>(bytes.data);
  // Null data gives [] whatever the size says.
  for (uint32_t i = 0; p != nullptr && i < bytes.size; ++i) {
    line += digits[p[i] >> 4];
    line += digits[p[i] & 15];
  }
  line += ']';
}

}  // namespace zel::host
