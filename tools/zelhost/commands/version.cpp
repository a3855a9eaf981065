/*
 * Gives the tool's built-in version string, and finds a module's version by scanning the raw bytes
 * of its file for a text marker.
 */
#include "tools/zelhost/commands/version.h"

#include <zel/version.h>

#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace zel::tool {

const char* ToolVersion() { return ZEL_VERSION_STRING; }

std::optional<std::string> ModuleVersion(const std::string& modulePath) {
  std::ifstream in(modulePath, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::string_view kMarker = "zelimport-version: ";
  const std::string_view all(bytes.data(), bytes.size());
  const size_t at = all.find(kMarker);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t from = at + kMarker.size();
  const size_t end = all.find('\0', from);
  // A NUL must end the text within 64 bytes of the marker, else the result is none. A NUL right
  // after the marker gives an empty version.
  if (end == std::string_view::npos || end - from > 64) return std::nullopt;
  return std::string(all.substr(from, end - from));
}

}  // namespace zel::tool
