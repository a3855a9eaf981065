/*
 * Finds a module's path through the dynamic loader, and falls back to the running program's path
 * when the handle is null, is refused by dlinfo or has an empty name.
 */
#include "module_file_name.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>

namespace {

uint32_t CopyName(const char* name, size_t length, char* fileName, uint32_t size) {
  if (size == 0) return 0;
  // One byte is kept for the NUL: a 5-character name in a buffer of 5 is cut to 4.
  const size_t copied = length < size ? length : size - 1;
  std::memcpy(fileName, name, copied);
  fileName[copied] = '\0';
  return static_cast<uint32_t>(copied);
}

}  // namespace

extern "C" uint32_t GetModuleFileNameA(HMODULE module, char* fileName, uint32_t size) {
  link_map* map = nullptr;
  if (module != nullptr && dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
      map->l_name != nullptr && map->l_name[0] != '\0') {
    return CopyName(map->l_name, std::strlen(map->l_name), fileName, size);
  }
  // The main program has no name in the loader's list.
  char self[4096];
  // readlink adds no NUL, so the length is passed along with the text.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  if (length <= 0) {
    if (size > 0) fileName[0] = '\0';
    return 0;
  }
  return CopyName(self, static_cast<size_t>(length), fileName, size);
}
