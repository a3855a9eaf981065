/*
 * Wraps the platform's loader: Open yields an owning object or null, Find and FindOrdinal look up
 * exports through its handle, and the destructor closes it. When loading fails, a description of a
 * mismatch between the library file and this program takes precedence over the loader's own error.
 */
#include "platform/host/dynamic_library.h"

#include "platform/runtime/library_kind.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zel::host {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string* error) {
#if defined(_WIN32)
  HMODULE handle = LoadLibraryA(path.c_str());
  if (handle == nullptr) {
    // Read before anything else runs, since later system calls may overwrite the thread's last
    // error.
    const DWORD code = GetLastError();
    const std::string words = runtime::MismatchOf(runtime::KindOfFile(path), runtime::ThisProgram());
    // Every caller names the path before the reason; the loader's own words name it too.
    if (error) *error = words.empty() ? path + ": LoadLibrary failed with error " + std::to_string(code) : words;
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(reinterpret_cast<void*>(handle)));
#else
  // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps the
  // exports from resolving symbols of libraries loaded afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* message = dlerror();
    const std::string words = runtime::MismatchOf(runtime::KindOfFile(path), runtime::ThisProgram());
    if (error) *error = !words.empty() ? words : message ? message : path + ": cannot be opened";
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
#endif
}

// Pointers obtained from Find or FindOrdinal must not be called after this, as the code may be
// unmapped.
DynamicLibrary::~DynamicLibrary() {
#if defined(_WIN32)
  FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
}

DynamicLibrary::Function DynamicLibrary::Find(const char* name) const {
#if defined(_WIN32)
  // Through a function type without parameters, which every function pointer
  // type converts to and from without a warning.
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name)));
#else
  return reinterpret_cast<Function>(dlsym(handle_, name));
#endif
}

DynamicLibrary::Function DynamicLibrary::FindOrdinal(unsigned ordinal) const {
#if defined(_WIN32)
  // The ordinal travels in the low 16 bits of the name pointer, so it must not exceed 65535.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(
      reinterpret_cast<HMODULE>(handle_), MAKEINTRESOURCEA(static_cast<WORD>(ordinal)))));
#else
  (void)ordinal;
  return nullptr;
#endif
}

}  // namespace zel::host
