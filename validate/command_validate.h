#pragma once

#include <string>
#include <vector>

namespace zel::validate {

// `zelhost validate [MODULE] [options]`: the exit code (0 nothing failed, 1 a
// check failed, 3 one crashed or timed out, 2 usage).
int Validate(const std::vector<std::string>& args);

// The hidden command each check's process runs: `__validate-check NAME
// MODULE [--seed N] [--fuzz S] [--samples DIR]`; the verdict on standard
// output.
int ValidateCheck(const std::vector<std::string>& args);

}  // namespace zel::validate
