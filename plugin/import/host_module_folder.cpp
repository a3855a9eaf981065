/*
 * Turns the module handle the host gives into a file name and cuts that to its folder, all in the
 * caller's buffer.
 */
#include "host_module_folder.h"

#include <cstdint>
#include <cstring>

#include "plugin/module/host_answer.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include "platform/win/module_file_name.h"
#endif

namespace zel {

void CutToFolder(char (&path)[kModulePathSize]) {
  path[kModulePathSize - 1] = '\0';
  // The test comes before the decrement, so the body sees each index from the terminator down to 0
  // and an empty text is left as it is; "C:\a\b.dll" becomes "C:\a".
  for (size_t i = std::strlen(path) + 1; i-- > 0;) {
    if (path[i] == '\\' || path[i] == '/') {
      path[i] = '\0';
      return;
    }
  }
}

Result HostModuleFolder(HostModuleInfo* info, char (&path)[kModulePathSize]) {
  path[0] = '\0';
  void* module = nullptr;
  uint32_t unused = 0;
  const Result r = FromHost(info->GetHostModule(&module, &unused));
  if (r != Ok) return r;
  // Without a file name the text stays empty.
  if (GetModuleFileNameA(static_cast<HMODULE>(module), path, kModulePathSize) == 0) path[0] = '\0';
  CutToFolder(path);
  return Ok;
}

}  // namespace zel
