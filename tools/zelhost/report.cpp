/*
 * Turns result codes and lists of fields into text, either as plain lines or as one JSON object,
 * both in the list's order.
 */
#include "report.h"

#include <cstdio>

#include "platform/host/host_results.h"
#include "platform/host/sink.h"

namespace zel::tool {
namespace {

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      // Bytes from 0x80 up pass unchanged; the unsigned cast keeps them from counting as control
      // characters.
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string ResultText(Result r) {
  const std::string value = Hex(r);
  const std::string name = host::FormatResult(r);
  return name == value ? value : name + " (" + value + ")";
}

std::string KeyValueLines(const std::vector<Field>& fields) {
  std::string out;
  for (const Field& f : fields) out += f.key + ": " + f.value + "\n";
  return out;
}

std::string JsonObject(const std::vector<Field>& fields) {
  std::string out = "{";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ", ";
    // A numeric value goes in as it stands, so it must already be valid JSON.
    out += JsonString(fields[i].key) + ": " +
           (fields[i].numeric ? fields[i].value : JsonString(fields[i].value));
  }
  return out + "}\n";
}

}  // namespace zel::tool
