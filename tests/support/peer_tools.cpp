#include "peer_tools.h"

#include <cstdio>
#include <cstdlib>

namespace zel::testing {

bool OnPath(const std::string& tool) {
#if defined(_WIN32)
  (void)tool;
  return false;
#else
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

bool RunTool(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

std::optional<std::string> ToolOutput(const std::string& command) {
#if defined(_WIN32)
  (void)command;
  return std::nullopt;
#else
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
#endif
}

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) when a
// one-character literal is put in front of a temporary string.
std::string Quoted(const std::filesystem::path& path) {
  std::string quoted(1, '\'');
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

}  // namespace zel::testing
