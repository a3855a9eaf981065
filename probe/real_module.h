#pragma once

#include <cstdint>
#include <string>

#include <zel/entry_points.h>

namespace zel::probe {

// The module the probe stands in front of: the file ZEL_PROBE_MODULE names,
// else zelimport.so / zelimport.dll in the probe's own folder. Loaded on
// first use.
struct RealModule {
  ZelDllGetClassInfoFn ClassInfo = nullptr;
  ZelDllGetClassFormFn ClassForm = nullptr;
  ZelDllGetInterfaceFn Interface = nullptr;
  ZelDllCanUnloadNowFn UnloadNow = nullptr;
  ZelDllGetClassObjectFn ClassObject = nullptr;
  void* library = nullptr;
  std::string path;
  std::string error;  // why it could not be loaded
};

// Null when the module cannot be loaded; the reason goes to standard error
// and into the report's head, once. A module given back is loaded again.
const RealModule* Real();
// Whether it was loaded, now or before it was given back.
bool RealWasLoaded();
// Counts the loads: what was taken from an earlier load is stale.
uint32_t RealGeneration();
// Gives the module back: when it says it can be unloaded and nothing of it
// is held, and at the probe's unload.
void UnloadReal();

// The handle the probe itself was loaded as, and whether a handle names a
// module the platform knows, with its file name.
void* ProbeHandle();
bool NameOfModule(void* handle, std::string* name);

}  // namespace zel::probe
