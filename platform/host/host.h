#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/books.h"
#include "platform/host/dynamic_library.h"
#include "platform/host/fault_key.h"
#include "platform/host/fault_plan.h"
#include "platform/host/freed_objects.h"
#include "platform/host/handle_table.h"
#include "platform/host/host_results.h"
#include "platform/host/journal.h"
#include "platform/host/operation.h"
#include "platform/host/ref.h"
#include "platform/host/verdict.h"
#include <zel/host_objects.h>

namespace zel::host {

class ClassRegistryObject;
class FileSource;
class HostAllocatorObject;
class HostCallbackObject;
class Host;

// Makes an object of a registered class with the interface asked for; one
// reference for the caller in *object.
using ClassFactory = std::function<Result(Host& host, const Guid& interfaceId, void** object)>;

// The host in one object: its books, journal and fault plan, the services
// every instance shares (allocator, callback, registry, handles), and the
// classes it can create besides its own services. One Host per test; it
// must outlive every object it made.
class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  Books books;
  Journal journal;
  FaultPlan faults;
  // Objects kept as traps after their last Release, while KeepsFreedObjects;
  // given back with the host, after every object it holds.
  FreedObjects freed;
  bool KeepsFreedObjects() const { return keepFreed_; }
  void KeepFreedObjects(bool on) { keepFreed_ = on; }

  HostAllocator* Allocator() const;
  HostCallback* Callback() const;
  ClassRegistry* Registry() const;
  ClassRegistryObject& RegistryObject() const { return *registry_; }
  HandleTable& Handles() { return handles_; }

  // On by default: what the host hands out new (allocations, handles'
  // memory) is filled with the pattern, so that a module reading what it
  // never wrote is seen. A host that only runs the module may turn it off,
  // and new memory is then not touched before the module writes it.
  void FillNewMemory(bool fill) {
    fillNew_ = fill;
    handles_.FillNew(fill);
  }
  bool FillsNewMemory() const { return fillNew_; }

  // Memory the host allocates for itself (instance records), in the books
  // like the module's. Null when out of memory.
  void* AllocateBytes(uint32_t bytes);
  // False, with an error in the books, for memory the host did not hand out.
  bool FreeBytes(void* memory, const char* who);

  // Classes that HostCallback.CreateInstance makes besides HostServicesClass.
  void RegisterFactory(const Guid& classId, ClassFactory factory);
  // ErrNoClass for a class nobody registered.
  Result CreateRegistered(const Guid& classId, const Guid& interfaceId, void** object);
  // A library whose code the host's objects run (the codec library's
  // decoders); closed when the Host goes, after every object is gone.
  void KeepLibrary(std::unique_ptr<DynamicLibrary> library);

  // Sources and targets for FileService: a file by path, or bytes in memory.
  Ref<FileSource> FileAt(std::string path);
  Ref<FileSource> MemoryFile(std::vector<uint8_t> bytes);
  Ref<FileSource> MemoryTarget();

  // The host program's own module handle, as HostModuleInfo reports it.
  void* ProgramModule();

  // The door of every host call that can fail: writes the journal line and
  // asks the fault plan, whose verdict the call then runs its work under:
  //
  //   return TheHost().Enter(kSeek, position).Run([&]() -> Result { ... });
  //
  // The arguments are formatted only while the journal is on.
  template <class... Args>
  Verdict Enter(const Operation& operation, const Args&... args) {
    if (journal.Enabled()) journal.Add(FormatCall(operation.Name(), args...));
    return faults.Check(operation);
  }
  // The same for a call that fault rules may pick by key.
  template <class... Args>
  Verdict EnterWithKey(const Operation& operation, const FaultKey& key, const Args&... args) {
    if (journal.Enabled()) journal.Add(FormatCall(operation.Name(), args...));
    return faults.Check(operation, key);
  }
  // The journal line of a call that gives something back: such calls never
  // fail, or a fault sweep would only measure the host's own leak.
  template <class... Args>
  void Note(std::string_view operation, const Args&... args) {
    if (journal.Enabled()) journal.Add(FormatCall(operation, args...));
  }

  // 1 for the first object of a kind the host makes, 2 for the next; the
  // journal names objects by it.
  uint32_t NextSerial(const char* kind);

 private:
  // First, so they are closed last: no object may outlive the code it runs.
  std::vector<std::unique_ptr<DynamicLibrary>> libraries_;
  HandleTable handles_{books};
  HostAllocatorObject* allocator_ = nullptr;
  HostCallbackObject* callback_ = nullptr;
  ClassRegistryObject* registry_ = nullptr;
  std::vector<std::pair<Guid, ClassFactory>> classes_;
  std::vector<std::pair<std::string_view, uint32_t>> serials_;  // kind, last serial
  void* programModule_ = nullptr;
  bool keepFreed_ = false;
  bool fillNew_ = true;
};

// Runs the body of a host operation so that no exception leaves it.
template <class F>
Result Guarded(F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return ErrOutOfMemory;
  } catch (...) {
    return ErrHostFailure;
  }
}

}  // namespace zel::host
