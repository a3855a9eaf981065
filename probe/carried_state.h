#pragma once

#include <string>

namespace zel::probe {

// What one load of the probe leaves for the next load in the same process:
// a text in memory that outlives the probe's own, found again through the
// process's environment (ZEL_PROBE_CARRIED names the process, the memory and
// a token), so every load adds to one report.
//
// Leaves text for the next load, replacing what was left before.
void LeaveCarried(const std::string& text);
// Takes what an earlier load of this process left, once; false when nothing
// was left, or what is named is not the probe's.
bool TakeCarried(std::string* text);

}  // namespace zel::probe
