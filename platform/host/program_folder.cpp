/*
 * Works out the folder from the path of the running executable.
 */
#include "platform/host/program_folder.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zel::host {

std::filesystem::path ProgramFolder() {
  // readlink writes no terminator; the zeroed array and the byte held back supply it.
  char name[4096] = {};
#if defined(_WIN32)
  if (GetModuleFileNameA(nullptr, name, sizeof name - 1) == 0) return ".";
#else
  if (readlink("/proc/self/exe", name, sizeof name - 1) < 0) return ".";
#endif
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
#if !defined(_WIN32)
  std::error_code error;
  // /usr/bin leads to /usr/lib/zel, but a zelimport.so beside the program takes precedence.
  const std::filesystem::path installed = folder.parent_path() / "lib" / "zel";
  if (folder.filename() == "bin" && !std::filesystem::exists(folder / "zelimport.so", error) &&
      std::filesystem::exists(installed / "zelimport.so", error)) {
    return installed;
  }
#endif
  return folder;
}

}  // namespace zel::host
