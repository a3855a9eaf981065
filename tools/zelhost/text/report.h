#pragma once

#include <string>
#include <utility>
#include <vector>

#include <zel/result_codes.h>

namespace zel::tool {

// "ErrBadFormat (0x800412C2)"; an unknown code is shown by value alone.
std::string ResultText(Result r);

// A value already formatted for printing; `numeric` says whether JSON leaves
// it unquoted (numbers, true and false).
struct Field {
  std::string key;
  std::string value;
  bool numeric;
};

std::string KeyValueLines(const std::vector<Field>& fields);
std::string JsonObject(const std::vector<Field>& fields);

}  // namespace zel::tool
