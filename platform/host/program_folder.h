#pragma once

#include <filesystem>

namespace zel::host {

// The folder where the running program finds the module and the codec
// library: its own folder in a build and in a Windows installation; for a
// program installed in PREFIX/bin on Linux, PREFIX/lib/zel. "." when the
// system will not say.
std::filesystem::path ProgramFolder();

}  // namespace zel::host
