#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plugin/module/instance_record.h"
#include <zel/result_codes.h>

namespace zel::tool {

// "ErrBadFormat (0x800412C2)"; an unknown code is shown by value alone.
std::string ResultText(Result r);

// What the header step learnt about a file, in the order it is printed.
// Values are already formatted; `numeric` says whether JSON quotes them.
struct Field {
  std::string key;
  std::string value;
  bool numeric;
};
std::vector<Field> DescriptionFields(const InstanceRecord& instance, uint16_t formatTag);

std::string KeyValueLines(const std::vector<Field>& fields);
std::string JsonObject(const std::vector<Field>& fields);

}  // namespace zel::tool
