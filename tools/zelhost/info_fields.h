#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/module/instance_record.h"
#include "report.h"

namespace zel::tool {

// How much of the data chunk its header announces the file holds.
struct HeldData {
  uint64_t bytes = 0;
  bool truncated = false;
};
HeldData HeldDataOf(const SoundDescription& d, uint64_t fileBytes);

// The seconds of sound in this many bytes of the data chunk.
double SecondsOf(const SoundDescription& d, uint64_t dataBytes);

// What the header step learnt about a file, in the order info prints it:
// the file, the codec by name, the format tag in hex, the description's
// fields, and what the file holds of its data.
std::vector<Field> InfoFields(const std::string& path, const InstanceRecord& instance,
                              uint16_t formatTag, const HeldData& held);

}  // namespace zel::tool
