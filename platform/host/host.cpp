/*
 * Creates the three service objects the host keeps for its own lifetime and does the work behind
 * them: memory, class factories, libraries, serial numbers and file sources. Memory goes out
 * through AllocateBytes and comes back through FreeBytes, both of which go through the books.
 * Teardown follows a fixed order, since releasing an object can run code from a library the host
 * holds.
 */
#include "platform/host/host.h"

#include <cstdlib>

#include "platform/host/class_registry.h"
#include "platform/host/file_source.h"
#include "platform/host/host_allocator.h"
#include "platform/host/host_callback.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zel::host {

Host::Host() {
  allocator_ = new HostAllocatorObject(*this);
  // The reference from new becomes the host's own, so a surplus Release from outside is refused
  // and the service lives until DropByHost.
  allocator_->KeepByHost();
  callback_ = new HostCallbackObject(*this);
  callback_->KeepByHost();
  registry_ = new ClassRegistryObject(*this);
  registry_->KeepByHost();
}

Host::~Host() {
  // What goes with the host is deleted: nothing is left to call it.
  keepFreed_ = false;
  registry_->DropByHost();
  callback_->DropByHost();
  allocator_->DropByHost();
  // An object still alive (a leak the books report) may yet be released, and
  // its Release may run a library's code: such a library stays loaded.
  if (books.LiveObjects() != 0)
    for (std::unique_ptr<DynamicLibrary>& library : libraries_) (void)library.release();
#if !defined(_WIN32)
  if (programModule_ != nullptr) dlclose(programModule_);
#endif
}

HostAllocator* Host::Allocator() const { return allocator_; }
HostCallback* Host::Callback() const { return callback_; }
ClassRegistry* Host::Registry() const { return registry_; }

void* Host::AllocateBytes(uint32_t bytes) {
  // malloc(0) may answer null; every allocation gets an address of its own.
  void* memory = std::malloc(bytes != 0 ? bytes : 1);
  if (memory != nullptr) books.Allocated(memory, bytes);
  return memory;
}

bool Host::FreeBytes(void* memory, const char* who) {
  // The books are asked first, so a pointer they reject never reaches std::free.
  if (!books.Freed(memory, who)) return false;
  std::free(memory);
  return true;
}

void Host::RegisterFactory(const Guid& classId, ClassFactory factory) {
  for (auto& [id, existing] : classes_)
    if (id == classId) {
      // A second registration replaces the first, so an ID has one entry.
      existing = std::move(factory);
      return;
    }
  classes_.emplace_back(classId, std::move(factory));
}

Result Host::CreateRegistered(const Guid& classId, const Guid& interfaceId, void** object) {
  for (auto& [id, factory] : classes_)
    if (id == classId) return factory(*this, interfaceId, object);
  return ErrNoClass;
}

void Host::KeepLibrary(std::unique_ptr<DynamicLibrary> library) {
  libraries_.push_back(std::move(library));
}

uint32_t Host::NextSerial(const char* kind) {
  // Kinds compare by text, but the list stores only a view of it: kind must outlive the host, as a
  // string literal does.
  for (auto& [name, last] : serials_)
    if (name == kind) return ++last;
  serials_.emplace_back(kind, 1);
  return 1;
}

Ref<FileSource> Host::FileAt(std::string path) {
  return Ref<FileSource>::Adopt(new FileSource(*this, std::move(path)));
}

Ref<FileSource> Host::MemoryFile(std::vector<uint8_t> bytes) {
  auto block = std::make_shared<MemoryBlock>();
  block->bytes.assign(bytes.begin(), bytes.end());
  return Ref<FileSource>::Adopt(new FileSource(*this, std::move(block)));
}

Ref<FileSource> Host::MemoryTarget() { return MemoryFile({}); }

void* Host::ProgramModule() {
#if defined(_WIN32)
  return GetModuleHandleA(nullptr);
#else
  // Opened once and cached, so the single dlclose in the destructor balances it; the Windows
  // handle above adds no reference and needs no closing.
  if (programModule_ == nullptr) programModule_ = dlopen(nullptr, RTLD_LAZY);
  return programModule_;
#endif
}

}  // namespace zel::host
