#pragma once

#include <filesystem>

namespace zel::host {

// The folder of the running program, where a build puts the module and the
// codec library beside it; "." when the system will not say.
std::filesystem::path ProgramFolder();

}  // namespace zel::host
