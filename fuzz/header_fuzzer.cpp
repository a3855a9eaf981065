// Arbitrary file bytes through the header step of a linked-in module with the
// real codec library. Any crash, sanitizer report, leak or unbalanced book is a
// finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/instance.h"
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

// Host and module are built anew for each input, so a finding depends on that input alone.
void ParseOnce(const uint8_t* data, size_t size) {
  using namespace zel;
  host::Host host;
  std::string error;
  auto module = host::Module::Link(host, host::LinkedEntryPoints(), &error);
  Check(module != nullptr, "the module does not link");
  {
    // These references live in an inner block so that they are released before CanUnloadNow counts
    // what is still alive.
    host::InstanceRef instance;
    Check(module->CreateInstance(ZelImporter, &instance) == Ok, "no instance");
    // Zero-length input is not filtered out: it becomes an empty file and takes the same path.
    auto source = host.MemoryFile(std::vector<uint8_t>(data, data + size));
    host::Ref<FileService> files;
    host::Ref<HostStream> stream;
    FileFormatSpec formatSpec{};
    Check(host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()) == Ok &&
              files->OpenReadStream(source.Get(), &formatSpec, stream.Put()) == Ok &&
              stream->Open(0, 2) == Ok,
          "no stream");
    auto reader = instance->Interface<SoundReader>(IID_SoundReader);
    // The result is dropped on purpose, since refusing malformed bytes is a normal outcome.
    reader->ParseHeader(stream.Get(), &instance->Allocation()->Description);
    if (auto hook = instance->Interface<ModuleShutdown>(IID_ModuleShutdown)) hook->Shutdown();
  }
  Check(module->CanUnloadNow() == Ok, "objects left alive");
  // Unlinked before the balance check, so that anything released with the module is already
  // booked.
  module.reset();
  Check(host.books.Balanced(), "the host's books do not balance");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParseOnce(data, size);
  return 0;
}
