#pragma once

#include <string>

#include <zel/entry_points.h>

namespace zel::probe {

// The module the probe stands in front of: the file ZEL_PROBE_MODULE names,
// else zelimport.so / zelimport.dll in the probe's own folder. Loaded on
// first use, unloaded with the probe.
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
// and into the report's head, once.
const RealModule* Real();
void UnloadReal();

// The handle the probe itself was loaded as, and whether a handle names a
// module the platform knows, with its file name.
void* ProbeHandle();
bool NameOfModule(void* handle, std::string* name);

}  // namespace zel::probe
