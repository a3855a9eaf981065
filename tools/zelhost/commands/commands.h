// The commands: each a short front that reads its options and calls the other rooms.
#pragma once

#include <string>
#include <vector>

namespace zel::tool {

// Each command takes the words after its name and returns the exit code:
// 0 success, 1 failure, 2 usage (thrown as UsageError).
int Formats(const std::vector<std::string>& args);
int Info(const std::vector<std::string>& args);
int Decode(const std::vector<std::string>& args);
int Encode(const std::vector<std::string>& args);

}  // namespace zel::tool
