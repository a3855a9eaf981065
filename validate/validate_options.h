#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules.h"

namespace zel::validate {

// `zelhost validate [MODULE] [options]`.
struct ValidateOptions {
  std::string module;  // empty: the module next to zelhost
  bool list = false;
  bool help = false;
  std::vector<std::string> include, exclude;
  std::optional<std::string> skipFile;
  bool json = false;
  std::optional<std::string> junit;
  bool inProcess = false;
  double timeoutSeconds = 60;
  unsigned jobs = 0;  // 0: one per processor
  bool onlyFailed = false;
  uint32_t seed = 1;
  std::optional<std::string> samples;
  double fuzzSeconds = 2;
  RuleLevel level = RuleLevel::All;
};

struct OptionsError {
  std::string message;
};

// Throws OptionsError for an unknown option, a missing or malformed value.
ValidateOptions ParseValidateOptions(const std::vector<std::string>& args);

extern const char* const kValidateUsage;

}  // namespace zel::validate
