/*
 * Turns result codes and lists of fields into text, either as plain lines or as one JSON object on
 * a line.
 */
#include "tools/zelhost/text/report.h"


#include "platform/host/host_results.h"
#include "platform/host/sink.h"
#include "tools/zelhost/text/text_fields.h"

namespace zel::tool {
namespace {

}  // namespace

std::string ResultText(Result r) {
  const std::string value = HexText(r, 8);
  const std::string name = host::FormatResult(r);
  // When the name is itself the hex value, it is printed once instead of being repeated in
  // brackets.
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
    out += JsonString(fields[i].key) + ": " +
           (fields[i].numeric ? fields[i].value : JsonString(fields[i].value));
  }
  return out + "}\n";
}

}  // namespace zel::tool
