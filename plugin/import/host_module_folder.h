#pragma once

#include <cstddef>

#include <zel/host_objects.h>

namespace zel {

constexpr size_t kModulePathSize = 256;

// Ends the text inside the buffer even when the name filled it, then cuts it at
// its last backslash or slash (Windows names may hold either, the loader's
// names on Linux hold slashes), which leaves the folder; a name without one
// stays whole.
void CutToFolder(char (&path)[kModulePathSize]);

// The folder of the module the host names; path is empty when the host cannot
// name one, and the host's failure is returned.
Result HostModuleFolder(HostModuleInfo* info, char (&path)[kModulePathSize]);

}  // namespace zel
