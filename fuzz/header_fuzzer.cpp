// Arbitrary file bytes through the header step of a linked-in module with the
// real codec library, and the calls a loader makes on the module with odd
// arguments, the file's last byte choosing which. Any crash, sanitizer
// report, leak or unbalanced book is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/instance.h"
#include "plugin/module/entry_points.h"
#include "tests/support/linked_module.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace {

// Aborts instead of returning an error, so libFuzzer records the input as a crash; unlike assert,
// it still works under NDEBUG.
void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "header fuzzer: %s\n", what);
  std::abort();
}

// What a loader may ask of the module: the class list with its allocation
// failing, forms and interfaces of no class, of none, of the null class.
void AskEntryPoints(zel::host::Host& host, zel::InstanceRecord* instance, uint8_t choice) {
  using namespace zel;
  static const Guid kOddIds[] = {NullId, ZelImporter, IID_SoundReader, IID_SoundStreamReceptor};
  const Guid& id = kOddIds[choice % 4];
  uint32_t instanceSize = 0;
  InitInstanceHook init = nullptr;
  TermInstanceHook term = nullptr;
  void* object = nullptr;
  switch (choice / 4 % 5) {
    case 0: {
      const uint32_t next = host.faults.Calls("HostAllocator.Alloc") + 1;
      host.faults.FailNth("HostAllocator.Alloc", next, 0x8007000Eu);
      ClassInfoRecord* records = nullptr;
      if (DllGetClassInfo(host.Allocator(), &records) == Ok) host.Allocator()->Free(records);
      host.faults.Clear();
      break;
    }
    case 1: DllGetClassForm(choice & 0x80 ? nullptr : &id, &instanceSize, &init, &term); break;
    case 2: DllGetInterface(instance, &id, nullptr, &object); break;
    case 3:
      if (DllGetInterface(instance, choice & 0x80 ? nullptr : &id, &id, &object) == Ok)
        static_cast<Unknown*>(object)->Release();
      break;
    case 4: Check(DllCanUnloadNow() != Ok, "the module may unload with an instance alive"); break;
  }
}

void ParseOnce(const uint8_t* data, size_t size) {
  using namespace zel;
  host::Host host;
  std::string error;
  auto module = host::Module::Link(host, host::LinkedEntryPoints(), &error);
  Check(module != nullptr, "the module does not link");
  {
    host::InstanceRef instance;
    Check(module->CreateInstance(ZelImporter, &instance) == Ok, "no instance");
    auto source = host.MemoryFile(std::vector<uint8_t>(data, data + size));
    host::Ref<FileService> files;
    host::Ref<HostStream> stream;
    FileFormatSpec formatSpec{};
    Check(host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()) == Ok &&
              files->OpenReadStream(source.Get(), &formatSpec, stream.Put()) == Ok &&
              stream->Open(0, 2) == Ok,
          "no stream");
    auto reader = instance->Interface<SoundReader>(IID_SoundReader);
    reader->ParseHeader(stream.Get(), &instance->Allocation()->Description);
    // Without a stream or a description there is nothing to parse.
    reader->ParseHeader(nullptr, &instance->Allocation()->Description);
    reader->ParseHeader(stream.Get(), nullptr);
    if (size > 0) AskEntryPoints(host, instance->Allocation(), data[size - 1]);
    if (auto hook = instance->Interface<ModuleShutdown>(IID_ModuleShutdown)) hook->Shutdown();
  }
  Check(module->CanUnloadNow() == Ok, "objects left alive");
  module.reset();
  Check(host.books.Balanced(), "the host's books do not balance");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParseOnce(data, size);
  return 0;
}
