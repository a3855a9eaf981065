// Arbitrary file bytes through the export side of a linked-in module: a
// writer whose source is the class's reader attached to the file, driven
// through the calls the input chooses, with a fault of the host's fault plan
// the input chooses too. Any crash, sanitizer report, hang, leak or
// unbalanced book is a finding.
//
// Input: byte 0 the calls (one bit each, in the order of kCalls), byte 1 a
// fault (0 none, 1 the n-th host call fails, 2 it fails after its work, 3
// the n-th file read delivers at most 3 bytes; its top bit: the class is
// registered first, into a registry of its own, under the fault; bit 2: the
// writer's remaining calls with their edge arguments too), bytes 2-3
// the call it hits, the rest the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/linked_host.h"
#include "platform/host/class_registry.h"
#include "platform/host/dictionary.h"
#include "platform/host/file_source.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace {

using namespace zel;
using fuzz::Check;

constexpr size_t kOptionBytes = 4;
constexpr Result kFault = 0x80004005;

void PlanFault(host::FaultPlan& faults, uint8_t kind, uint32_t nth) {
  switch (kind % 4) {
    case 0: break;
    case 1: faults.FailCall(nth, kFault); break;
    case 2: faults.FailCall(nth, kFault, host::When::After); break;
    case 3: faults.ShortenNth("HostStream.Read", nth, 3); break;
  }
}

// The writer's calls, each taken when its bit is set; every one must answer
// and leave the books to balance at the end.
void Drive(host::Host& host, host::Instance& instance, uint8_t calls, std::vector<uint8_t> file) {
  auto reader = instance.Interface<SoundReader>(IID_SoundReader);
  auto writer = instance.Interface<SoundWriter>(IID_SoundWriter);
  if (!reader || !writer) return;
  auto source = host.MemoryFile(std::move(file));
  reader->SetSource(source.Get());
  if (calls & 0x01) writer->SetSource(reader.Get());
  if (calls & 0x02) {
    auto properties = host::Ref<Dictionary>::Adopt(new host::DictionaryObject(host));
    writer->SetProperties(properties.Get());
  }
  if (calls & 0x04) {
    host::Ref<Dictionary> properties;
    writer->GetProperties(properties.Put());
    uint32_t estimate = 0;
    writer->GetEstimate(&estimate);
  }
  if (calls & 0x08) {
    auto target = host.MemoryTarget();
    for (int i = 0; i < 4 && writer->WriteToTarget(target.Get()) == ErrMoreData; ++i) {
    }
  }
  if (calls & 0x10) {
    auto target = host.MemoryTarget();
    host::Ref<FileService> files;
    host::Ref<HostStream> stream;
    if (host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()) == Ok &&
        files->OpenWriteStream(target.Get(), stream.Put()) == Ok && stream->Open(2, 0) == Ok) {
      writer->WriteToStream(stream.Get());
      stream->Close();
    }
  }
  if (calls & 0x20) writer->SetSource(nullptr);
  if (calls & 0x40) {
    host::Ref<Dictionary> defaults;
    writer->GetDefaultProperties(defaults.Put());
  }
  if (calls & 0x80) {
    uint32_t count = 0;
    Guid kind{};
    writer->CountReceptorKinds(&count);
    writer->GetReceptorKind(count, &kind);
  }
  reader->SetSource(nullptr);
}

// The class's registration, as a host makes it on loading the module.
void RegisterAgain(host::Host& host, host::Instance& instance) {
  auto registry = host::Ref<host::ClassRegistryObject>::Adopt(new host::ClassRegistryObject(host));
  if (auto registration = instance.Interface<ClassRegistration>(IID_ClassRegistration))
    registration->Register(registry.Get(), 0);
}

// The writer's kind by its first index, properties of none, the unsupported slot.
void EdgeCalls(host::Instance& instance) {
  auto writer = instance.Interface<SoundWriter>(IID_SoundWriter);
  if (!writer) return;
  Guid kind{};
  writer->GetReceptorKind(0, &kind);
  writer->SetProperties(nullptr);
  uint32_t out = 1;
  writer->UnsupportedLookup(0, nullptr);
  writer->UnsupportedLookup(0, &out);
}

void WriteOnce(const uint8_t* data, size_t size) {
  if (size < kOptionBytes) return;
  static fuzz::LinkedHost* fixture = new fuzz::LinkedHost;
  fixture->OnInstance([&](host::Instance& instance) {
    PlanFault(fixture->host.faults, data[1], 1u + (data[2] | data[3] << 8));
    if (data[1] & 0x80) RegisterAgain(fixture->host, instance);
    if (data[1] & 0x04) EdgeCalls(instance);
    Drive(fixture->host, instance, data[0], std::vector<uint8_t>(data + kOptionBytes, data + size));
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteOnce(data, size);
  return 0;
}
