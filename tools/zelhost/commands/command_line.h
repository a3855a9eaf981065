#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zel::tool {

// A command's arguments: positional words and --options, each option either a
// flag or followed by its value. "--" ends the options: every word after it
// is positional.
class CommandLine {
 public:
  // Throws UsageError for an unknown option or a missing value.
  CommandLine(const std::vector<std::string>& args, const std::set<std::string>& flags,
              const std::set<std::string>& valued);

  bool Has(const std::string& option) const { return present_.count(option) != 0; }
  std::optional<std::string> Value(const std::string& option) const;
  const std::vector<std::string>& Positional() const { return positional_; }

 private:
  std::set<std::string> present_;
  std::map<std::string, std::string> values_;
  std::vector<std::string> positional_;
};

struct UsageError {
  std::string message;
};

}  // namespace zel::tool
