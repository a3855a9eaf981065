/*
 * Sorts a command's words into positional names, flags and options with a value, going by the two
 * sets the command passes in. Whatever fits neither set is thrown as UsageError.
 */
#include "tools/zelhost/commands/command_line.h"

#include <cstddef>

namespace zel::tool {

CommandLine::CommandLine(const std::vector<std::string>& args, const std::set<std::string>& flags,
                         const std::set<std::string>& valued) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // The end of the options: a name that starts with a dash follows.
      positional_.insert(positional_.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      return;
    }
    // A lone "-" is too short for an option and stays positional, as the name for standard input.
    if (arg.size() < 2 || arg[0] != '-') {
      positional_.push_back(arg);
    } else if (flags.count(arg)) {
      present_.insert(arg);
    } else if (valued.count(arg)) {
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      present_.insert(arg);
      // The next word is taken whatever it looks like, even with a leading dash; a repeated option
      // keeps its last value.
      values_[arg] = args[++i];
    } else {
      throw UsageError{"unknown option " + arg};
    }
  }
}

std::optional<std::string> CommandLine::Value(const std::string& option) const {
  auto it = values_.find(option);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace zel::tool
