#pragma once

#include <optional>
#include <string>

namespace zel::tool {

// This program's version, the project's.
const char* ToolVersion();

// The version a module file carries in its marker ("zelimport-version: "),
// read from the file without loading it; none when the file cannot be read
// or has no marker.
std::optional<std::string> ModuleVersion(const std::string& modulePath);

}  // namespace zel::tool
