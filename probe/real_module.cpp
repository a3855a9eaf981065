/*
 * Finds, loads and gives back the real module, and tells which file a module handle stands for.
 * The first Real() call works out a path, opens the library, resolves the five entry points and
 * keeps the outcome, good or bad, in one shared record; later calls answer from it until
 * UnloadReal drops it. A mutex guards that record and the load counter. The probe's own handle
 * serves twice: its file name gives the default folder, and comparing against it catches a path
 * that leads back to the probe.
 */
#include "probe/real_module.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/runtime/library_kind.h"
#include "probe/report.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#endif

namespace zel::probe {
namespace {

#if defined(_WIN32)
const char kModuleFile[] = "zelimport.dll";
#else
const char kModuleFile[] = "zelimport.so";
#endif

std::mutex loadLock;
// Owned here. A failed load is kept too, with its error set, so it is neither retried nor reported
// again until UnloadReal clears it.
RealModule* loaded = nullptr;
uint32_t generation = 0;

std::string ProbePath() {
  std::string name;
  NameOfModule(ProbeHandle(), &name);
  return name;
}

std::string ModulePath() {
  const char* named = std::getenv("ZEL_PROBE_MODULE");
  if (named != nullptr && *named != '\0') return named;
  const std::string probe = ProbePath();
  // With the probe at /opt/app/probe.so the last separator is at 8, so the first 9 characters,
  // /opt/app/, go before the file name. Without a separator the bare name is left to the loader's
  // search.
  const size_t cut = probe.find_last_of("/\\");
  return (cut == std::string::npos ? std::string() : probe.substr(0, cut + 1)) + kModuleFile;
}

void* OpenLibrary(const std::string& path) {
#if defined(_WIN32)
  // Its own folder first, so the module finds the codec library beside it.
  std::string windowsPath = path;
  for (char& c : windowsPath)
    if (c == '/') c = '\\';
  return reinterpret_cast<void*>(
      LoadLibraryExA(windowsPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
#else
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, not in the middle of
  // a later call.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

// Fn must be a function pointer as wide as the address found, since the bytes are copied straight
// into it. A missing name leaves null there.
template <class Fn>
bool Find(void* library, const char* name, Fn* function) {
#if defined(_WIN32)
  FARPROC found = GetProcAddress(static_cast<HMODULE>(library), name);
#else
  void* found = dlsym(library, name);
#endif
  std::memcpy(function, &found, sizeof found);
  return found != nullptr;
}

RealModule* Load() {
  auto* real = new RealModule;
  real->path = ModulePath();
  real->library = OpenLibrary(real->path);
  if (real->library == nullptr) {
    const std::string words = runtime::MismatchOf(runtime::KindOfFile(real->path), runtime::ThisProgram());
    real->error = "cannot load " + real->path + (words.empty() ? "" : ": " + words);
  } else if (real->library == ProbeHandle()) {
    real->error = real->path + " is the probe itself: set ZEL_PROBE_MODULE to the real module";
  } else if (!Find(real->library, "DllGetClassInfo", &real->ClassInfo) ||
             !Find(real->library, "DllGetClassForm", &real->ClassForm) ||
             !Find(real->library, "DllGetInterface", &real->Interface) ||
             !Find(real->library, "DllCanUnloadNow", &real->UnloadNow) ||
             !Find(real->library, "DllGetClassObject", &real->ClassObject)) {
    // The tests stop at the first missing name and leave the rest null; the error set here keeps
    // Real() from handing out such a half-filled record.
    real->error = real->path + " lacks one of the five entry points";
  }
  SetModulePath(real->error.empty() ? real->path : real->error);
  if (!real->error.empty()) std::fprintf(stderr, "zelprobe: %s\n", real->error.c_str());
  return real;
}

}  // namespace

// The pointer is good until UnloadReal deletes the record. A caller that kept something from it
// compares RealGeneration to learn whether another load has come since.
const RealModule* Real() {
  std::lock_guard<std::mutex> hold(loadLock);
  if (loaded == nullptr) {
    loaded = Load();
    ++generation;
  }
  return loaded->error.empty() ? loaded : nullptr;
}

bool RealWasLoaded() {
  std::lock_guard<std::mutex> hold(loadLock);
  return generation > 0 && (loaded == nullptr || loaded->error.empty());
}

uint32_t RealGeneration() {
  std::lock_guard<std::mutex> hold(loadLock);
  return generation;
}

void UnloadReal() {
  std::lock_guard<std::mutex> hold(loadLock);
  if (loaded == nullptr) return;
  if (loaded->library != nullptr && loaded->library != ProbeHandle()) {
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(loaded->library));
#else
  dlclose(loaded->library);
#endif
  }
  delete loaded;
  loaded = nullptr;
}

void* ProbeHandle() {
  static void* handle = [] {
#if defined(_WIN32)
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ProbeHandle), &self);
    return static_cast<void*>(self);
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ProbeHandle), &info) == 0 || info.dli_fname == nullptr)
      return static_cast<void*>(nullptr);
    void* self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (self != nullptr) dlclose(self);  // a name for the loaded probe, not a new reference
    return self;
#endif
  }();
  return handle;
}

#if defined(_WIN32)
bool NameOfModule(void* handle, std::string* name) {
  char file[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(static_cast<HMODULE>(handle), file, MAX_PATH);
  if (n == 0) return false;
  *name = file;
  return true;
}
#else
namespace {

struct Search {
  void* handle;
  std::string* name;
  bool found;
};

// Each loaded object's handle, as dlopen of its name without loading tells it,
// is compared: a pointer that is no handle is never followed.
int Visit(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<Search*>(data);
  const char* file = info->dlpi_name;
  // The main program is listed with an empty name; NameOfModule deals with it before the walk.
  if (file == nullptr || *file == '\0') return 0;
  void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return 0;
  dlclose(handle);
  // Zero goes on to the next object, non-zero ends the walk.
  if (handle != search->handle) return 0;
  *search->name = file;
  search->found = true;
  return 1;
}

}  // namespace

bool NameOfModule(void* handle, std::string* name) {
  if (handle == nullptr) return false;
  // Only the handle's value is compared, so the reference can go back at once.
  void* program = dlopen(nullptr, RTLD_LAZY);
  if (program != nullptr) dlclose(program);
  if (handle == program) {
    char file[4096] = {};
    // readlink adds no terminator: the zeroed buffer and the byte held back supply it.
    if (readlink("/proc/self/exe", file, sizeof file - 1) <= 0) return false;
    *name = file;
    return true;
  }
  Search search{handle, name, false};
  dl_iterate_phdr(Visit, &search);
  return search.found;
}
#endif

}  // namespace zel::probe
