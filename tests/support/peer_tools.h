#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zel::testing {

// Other programs that read and write the same files (sox, soxi). They are
// Linux programs: a Windows build never finds them.
bool OnPath(const std::string& tool);

// Runs a shell command, its errors silenced; true when it exits 0.
bool RunTool(const std::string& command);

// What a command prints, without its last newline, or nothing when it fails.
std::optional<std::string> ToolOutput(const std::string& command);

std::string Quoted(const std::filesystem::path& path);

}  // namespace zel::testing
