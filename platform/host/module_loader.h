#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/dynamic_library.h"
#include <zel/entry_points.h>

namespace zel::host {

class Host;
class InstanceRef;

// The five exports of a module.
struct EntryPoints {
  DllGetClassInfoFn GetClassInfo = nullptr;
  DllGetClassFormFn GetClassForm = nullptr;
  DllGetInterfaceFn GetInterface = nullptr;
  DllCanUnloadNowFn CanUnloadNow = nullptr;
  DllGetClassObjectFn GetClassObject = nullptr;
};

// One record of the module's class table, as DllGetClassInfo reported it.
struct ClassInfo {
  Guid classId;
  uint32_t classVersion;
  Guid interfaceId;
  uint32_t interfaceVersion;
};

// What DllGetClassForm reported for a class.
struct ClassForm {
  Guid classId;
  uint32_t instanceSize;
  InitInstanceHook init;
  TermInstanceHook term;
};

// A plug-in module as the host knows it: its entry points, its class table
// (read once, the array given back through the allocator) and the form of
// each class. Made from a file (the exports resolved by name) or from entry
// points linked into the program. Unloads when it goes; every instance must
// be gone first.
class Module {
 public:
  // Null, with the reason in *error: the file does not open, an export is
  // missing, DllGetClassInfo or DllGetClassForm fails, or the class table has
  // no terminator within its allocation.
  static std::unique_ptr<Module> Load(Host& host, const std::string& path, std::string* error);
  static std::unique_ptr<Module> Link(Host& host, const EntryPoints& entries, std::string* error);
  ~Module();

  Host& TheHost() const { return host_; }
  const EntryPoints& Entries() const { return entries_; }
  const std::vector<ClassInfo>& Classes() const { return classes_; }
  // The null class ID means the first class.
  const ClassForm* Form(const Guid& classId) const;
  bool Offers(const Guid& classId, const Guid& interfaceId) const;

  // A new instance with one reference, initialised by InitInstance; the
  // hook's result when it fails (the record is then freed).
  Result CreateInstance(const Guid& classId, InstanceRef* instance);
  Result CanUnloadNow() const { return entries_.CanUnloadNow(); }

 private:
  Module(Host& host, const EntryPoints& entries, std::unique_ptr<DynamicLibrary> library);
  bool ReadClassTable(std::string* error);

  Host& host_;
  EntryPoints entries_;
  std::unique_ptr<DynamicLibrary> library_;
  std::vector<ClassInfo> classes_;
  std::vector<ClassForm> forms_;
};

}  // namespace zel::host
