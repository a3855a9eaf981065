// What a host call costs with no fault planned and the journal off: the
// module makes many small calls (a 2-byte header read, a service made and
// released for one operation), so the host's own bookkeeping must not show.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include <zel/identifiers.h>

namespace zel::host {
namespace {

void SeekAndReadTwoBytes(benchmark::State& state) {
  Host host;
  Ref<FileSource> source = host.MemoryFile(std::vector<uint8_t>(4096, 0x5A));
  Ref<FileService> files;
  Ref<HostStream> stream;
  FileFormatSpec formatSpec{};
  if (host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()) != 0 ||
      files->OpenReadStream(source.Get(), &formatSpec, stream.Put()) != 0 ||
      stream->Open(0, 2) != 0) {
    state.SkipWithError("no stream");
    return;
  }
  uint8_t buffer[2];
  uint32_t got = 0;
  uint32_t position = 0;
  for (auto _ : state) {
    stream->Seek(position);
    stream->Read(buffer, 2, &got);
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(got);
    position = (position + 2) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SeekAndReadTwoBytes);

void CreateInstanceAndRelease(benchmark::State& state) {
  Host host;
  for (auto _ : state) {
    void* service = nullptr;
    host.Callback()->CreateInstance(HostServicesClass, IID_DictionaryService, &service);
    benchmark::DoNotOptimize(service);
    if (service != nullptr) static_cast<Unknown*>(service)->Release();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CreateInstanceAndRelease);

// The door alone, around work that costs nothing: what the host adds to
// every call of the module's when nothing is planned and the journal is off.
void DoorAlone(benchmark::State& state) {
  static const Operation kCall = Operation::Named("Bench.Call");
  Host host;
  uint32_t work = 0;
  for (auto _ : state) {
    Result r = host.Enter(kCall, work).Run([&]() -> Result { return ++work & 0; });
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DoorAlone);

}  // namespace
}  // namespace zel::host
