#pragma once

#include <string>

#include "platform/host/host.h"
#include "platform/host/instance.h"
#include <zel/result_codes.h>
#include <zel/sound_description.h>

namespace zel::tool {

// The header step as Push runs it, through the reader's own OpenSource: the
// instance's SoundStream on the file's HostStream, opened, and the header
// parsed from that HostStream into a description of the tool's own, in file
// positions.
Result HeaderThroughReader(host::Host& host, host::Instance& instance, const std::string& path,
                           SoundDescription* description);

}  // namespace zel::tool
