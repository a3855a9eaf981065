// Arbitrary file bytes through a whole import of a linked-in module, with
// the real codec library and its decoder class: the header step, the
// negotiation answered as the input chooses (plain, decoded or the whole
// file), a block delivery in buffers of a size the input chooses, then the
// stream handed to a stream receptor that starts at an anchor. Any crash,
// sanitizer report, hang, leak or unbalanced book is a finding.
//
// Input: byte 0 the delivery, bytes 1-2 the buffer size, byte 3 the anchor,
// the rest the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/codec/decoder_factory.h"
#include "platform/host/block_receptor.h"
#include "platform/host/decoder_class.h"
#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/instance.h"
#include "platform/host/stream_receptor.h"
#include "tests/support/linked_module.h"
#include "plugin/import/codec_library_binding.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace {

using namespace zel;

constexpr size_t kOptionBytes = 4;
// Far more Pushes than any input of the fuzzer's length can need.
constexpr uint32_t kMostPushes = 1u << 22;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "import fuzzer: %s\n", what);
  std::abort();
}

struct Options {
  host::Delivery delivery;
  uint32_t bufferSize;
  uint8_t anchor;
};

Options OptionsOf(const uint8_t* data) {
  static constexpr host::Delivery kDeliveries[] = {host::Delivery::Plain, host::Delivery::Decoded,
                                                   host::Delivery::WholeFile};
  return {kDeliveries[data[0] % 3], 1u + ((data[1] | data[2] << 8) % 8192u), data[3]};
}

void StartAtAnchor(host::StreamReceptor& receptor, uint8_t anchor) {
  switch (anchor % 4) {
    case 0: break;
    case 1: receptor.StartAtTime(anchor / 64.0); break;
    case 2: receptor.StartAtFrame(static_cast<int32_t>(anchor) * 37 - 2000); break;
    case 3: receptor.StartAtTime(anchor % 8 == 3 ? 1e300 : -0.5); break;
  }
}

void Import(host::Host& host, host::Instance& instance, const Options& options,
            std::vector<uint8_t> file) {
  auto reader = instance.Interface<SoundReader>(IID_SoundReader);
  Check(static_cast<bool>(reader), "no reader");
  auto source = host.MemoryFile(std::move(file));
  reader->SetSource(source.Get());

  auto block = host::Ref<host::BlockReceptor>::Adopt(
      new host::BlockReceptor(host, options.delivery, options.bufferSize));
  uint32_t pushes = 0;
  while (reader->Push(block.Get(), IID_SoundReceptor) == ErrMoreData)
    Check(++pushes < kMostPushes, "a block delivery that never ends");

  auto streamed = host::Ref<host::StreamReceptor>::Adopt(
      new host::StreamReceptor(host, options.delivery, options.bufferSize));
  StartAtAnchor(*streamed.Get(), options.anchor);
  reader->Push(streamed.Get(), IID_SoundStreamReceptor);
  reader->SetSource(nullptr);

  auto hook = instance.Interface<ModuleShutdown>(IID_ModuleShutdown);
  Check(hook && hook->Shutdown() == Ok, "no shutdown");
}

// One host and module for the whole run, registered once: every input
// starts from an instance of its own and must leave the books as it found
// them.
struct Fixture {
  Fixture() {
    host::RegisterDecoderClass(host, ZelDecoder, &::CreateDecoder);
    std::string error;
    module = host::Module::Link(host, host::LinkedEntryPoints(), &error);
    Check(module != nullptr, "the module does not link");
    host::InstanceRef instance;
    Check(module->CreateInstance(ZelImporter, &instance) == Ok, "no instance");
    auto registration = instance->Interface<ClassRegistration>(IID_ClassRegistration);
    Check(registration && registration->Register(host.Registry(), 0) == Ok, "no registration");
  }
  host::Host host;
  std::unique_ptr<host::Module> module;
};

void ImportOnce(const uint8_t* data, size_t size) {
  if (size < kOptionBytes) return;
  static Fixture* fixture = new Fixture;
  host::Host& host = fixture->host;
  host.faults.Clear();
  {
    host::InstanceRef instance;
    Check(fixture->module->CreateInstance(ZelImporter, &instance) == Ok, "no instance");
    Import(host, *instance.Get(), OptionsOf(data),
           std::vector<uint8_t>(data + kOptionBytes, data + size));
  }
  Check(!LibraryBound(), "the codec library is still bound");
  Check(fixture->module->CanUnloadNow() == Ok, "objects left alive");
  if (!host.books.Balanced()) {
    std::fprintf(stderr, "%s", host.books.Report().c_str());
    Check(false, "the host's books do not balance");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImportOnce(data, size);
  return 0;
}
