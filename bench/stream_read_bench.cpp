// What a Read of the sound stream costs beside a memcpy of the same bytes.
// The file lives in host memory, so the stream and the memcpy move the same
// bytes from the same kind of place: what separates them is the stream's own
// work (its host calls, the conversion of the samples, the decoder and its
// buffer), which is what the ratio is meant to show.
//
// Each benchmark builds its own host and instance, reads the data round and
// round (seeking back to 0 when a read reports the end), and fails unless the
// host's books balance once everything is released. The first read of each
// is checked against the expected bytes, so a fast wrong answer cannot pass.
// "allocs/read" counts every allocation of the program per Read.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/allocation_counter.h"
#include "platform/codec/catalogue.h"
#include "platform/codec/decoder.h"
#include "platform/codec/decoder_factory.h"
#include "platform/host/decoder_class.h"
#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/instance.h"
#include "tests/support/linked_module.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include <zel/result_codes.h>

namespace zel::bench {
namespace {

using Bytes = std::vector<uint8_t>;

// A header's worth of bytes before the data, so data positions are not file
// positions and the data does not start on an aligned address.
constexpr uint32_t kHeaderBytes = 46;
// What one round through the data delivers, whatever the codec.
constexpr size_t kDeliveredPerRound = 8u << 20;

Bytes Noise(size_t n) {
  Bytes bytes(n);
  uint32_t x = 0x2545F491;
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

// The data behind a stand-in header.
Bytes FileOf(const Bytes& data) {
  Bytes file(kHeaderBytes + data.size(), 0x11);
  std::memcpy(file.data() + kHeaderBytes, data.data(), data.size());
  return file;
}

// A buffer of count bytes that starts at the same offset within a page as
// the bytes it is filled from. On some machines the C library's memcpy of
// tens of KiB slows down more than tenfold when the destination lies a few
// bytes above the source modulo 4096; mutual alignment keeps that accident
// out of the comparison, and the memcpy and the stream get the same.
class BufferLike {
 public:
  BufferLike(size_t count, const uint8_t* source) : bytes_(count + 2 * kPage) {
    const auto base = reinterpret_cast<uintptr_t>(bytes_.data());
    const uintptr_t want = reinterpret_cast<uintptr_t>(source) % kPage;
    start_ = bytes_.data() + (want + kPage - base % kPage) % kPage;
  }
  uint8_t* data() const { return start_; }

 private:
  static constexpr uintptr_t kPage = 4096;
  Bytes bytes_;
  uint8_t* start_;
};

struct Layout {
  uint32_t bits = 16;
  uint32_t flags = 0;
  uint32_t codecId = 0;
  uint32_t codecBlockSize = 1;
  bool decoder = false;
};

bool Fail(std::string* error, std::string what) {
  *error = std::move(what);
  return false;
}

// A host, the module's code linked in, one instance described as a header
// step would leave it, and its SoundStream open on a memory file.
class StreamRig {
 public:
  StreamRig() { host::RegisterDecoderClass(host_, ZelDecoder, &::CreateDecoder); }

  // False, with the reason in *error, when any step fails.
  bool Open(const Bytes& data, const Layout& layout, std::string* error) {
    module_ = host::Module::Link(host_, host::LinkedEntryPoints(), error);
    if (!module_) return false;
    if (module_->CreateInstance(ZelImporter, &instance_) != Ok) return Fail(error, "no instance");
    Describe(instance_->Allocation(), static_cast<uint32_t>(data.size()), layout);

    void* object = nullptr;
    if (DllGetInterface(instance_->Allocation(), &ZelImporter, &IID_SoundStream, &object) != Ok)
      return Fail(error, "no SoundStream");
    stream_ = host::Ref<SoundStream>::Adopt(static_cast<SoundStream*>(object));

    host::Ref<host::FileSource> source = host_.MemoryFile(FileOf(data));
    host::Ref<FileService> files;
    host::Ref<HostStream> file;
    FileFormatSpec formatSpec{};
    if (host_.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid()) != Ok ||
        files->OpenReadStream(source.Get(), &formatSpec, file.Put()) != Ok)
      return Fail(error, "no host stream");
    if (stream_->SetHostStream(file.Get()) != Ok || stream_->Open(0, 2) != Ok ||
        stream_->Seek(0) != Ok)
      return Fail(error, "the stream does not open");
    data_ = source->Block()->bytes.data() + kHeaderBytes;
    if (layout.decoder && stream_->PrepareDecoder(nullptr) != Ok)
      return Fail(error, "no decoder");
    return true;
  }

  SoundStream& Stream() const { return *stream_.Get(); }
  // Where the host stream reads the data from.
  const uint8_t* Data() const { return data_; }

  // Releases everything; false, with what is missing in *error, when the
  // books do not balance or the module cannot unload.
  bool Finish(std::string* error) {
    std::string missing;
    if (stream_ && stream_->Close() != Ok) missing += "Close fails\n";
    stream_.Reset();
    instance_.Reset();
    missing += host_.books.Report();
    if (module_ && module_->CanUnloadNow() != Ok) missing += "the module cannot unload\n";
    if (missing.empty()) return true;
    *error = "not given back: " + missing;
    return false;
  }

 private:
  static void Describe(InstanceRecord* record, uint32_t dataSize, const Layout& layout) {
    SoundDescription& d = record->Description;
    d.BitsPerSample = layout.bits;
    d.Channels = 1;
    d.SampleRate = 8000;
    d.AvgBytesPerSec = 8000 * (layout.bits < 8 ? 1 : layout.bits / 8);
    d.BytesPerFrame = static_cast<int32_t>(layout.bits < 8 ? 1 : layout.bits / 8);
    d.DecoderClassId = layout.decoder ? ZelDecoder : NullId;
    record->SavedDataPosition = kHeaderBytes;
    record->SavedDataSize = dataSize;
    record->DeliveryFlags = layout.flags;
    record->CodecId = layout.codecId;
    record->CodecBlockSize = layout.codecBlockSize;
  }

  // First, so it goes last: every object below is the host's.
  host::Host host_;
  std::unique_ptr<host::Module> module_;
  host::InstanceRef instance_;
  host::Ref<SoundStream> stream_;
  const uint8_t* data_ = nullptr;
};

// One Read of count bytes must deliver a prefix of expected, at least
// minimum bytes of it.
bool FirstReadMatches(SoundStream& stream, uint32_t count, uint32_t minimum, const Bytes& expected,
                      std::string* error) {
  Bytes buffer(count);
  uint32_t got = 0;
  const Result r = stream.Read(buffer.data(), count, &got);
  if (r != Ok && r != ErrEndOfData) return Fail(error, "the first Read fails");
  if (got < minimum || got > count || got > expected.size())
    return Fail(error, "the first Read delivers " + std::to_string(got) + " bytes");
  if (std::memcmp(buffer.data(), expected.data(), got) != 0)
    return Fail(error, "the first Read delivers other bytes");
  if (stream.Seek(0) != Ok) return Fail(error, "Seek(0) fails");
  return true;
}

// Reads count bytes a call until the state says stop, seeking back to 0
// whenever a read reports the end of the data.
void ReadRoundAndRound(benchmark::State& state, const StreamRig& rig, uint32_t count) {
  SoundStream& stream = rig.Stream();
  BufferLike buffer(count, rig.Data());
  uint64_t delivered = 0;
  const uint64_t allocationsBefore = AllocationCount();
  for (auto _ : state) {
    uint32_t got = 0;
    const Result r = stream.Read(buffer.data(), count, &got);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    delivered += got;
    if (r == ErrEndOfData || got == 0) {
      if (stream.Seek(0) != Ok) {
        state.SkipWithError("Seek(0) fails");
        break;
      }
    } else if (r != Ok) {
      state.SkipWithError(("Read fails with " + std::to_string(r)).c_str());
      break;
    }
  }
  const uint64_t allocations = AllocationCount() - allocationsBefore;
  state.SetBytesProcessed(static_cast<int64_t>(delivered));
  state.counters["allocs/read"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);
}

// The yardstick: the same bytes, at the same odd offset, into a buffer of
// the same size.
void Memcpy(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  const Bytes file = FileOf(Noise(kDeliveredPerRound));
  const uint8_t* data = file.data() + kHeaderBytes;
  BufferLike buffer(count, data);
  size_t at = 0;
  for (auto _ : state) {
    std::memcpy(buffer.data(), data + at, count);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    at = at + 2 * count <= kDeliveredPerRound ? at + count : 0;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(Memcpy)->Apply(Sizes);

// The file's samples as the host wants them, by the simplest code there is.
Bytes HostForm(const Bytes& data, uint32_t bits) {
  Bytes out(data);
  if (bits == 8) {
    for (auto& b : out) b = static_cast<uint8_t>(b + 128);
  } else {
    for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
  }
  return out;
}

void PlainRead(benchmark::State& state, uint32_t bits) {
  const auto count = static_cast<uint32_t>(state.range(0));
  const Bytes data = Noise(kDeliveredPerRound);
  std::string error;
  {
    StreamRig rig;
    Layout layout;
    layout.bits = bits;
    const uint32_t whole = bits == 16 ? count & ~1u : count;
    if (rig.Open(data, layout, &error) &&
        FirstReadMatches(rig.Stream(), count, whole, HostForm(data, bits), &error))
      ReadRoundAndRound(state, rig, count);
    std::string leftOver;
    if (!rig.Finish(&leftOver) && error.empty()) error = leftOver;
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
}
BENCHMARK_CAPTURE(PlainRead, pcm16, 16)->Apply(Sizes);
BENCHMARK_CAPTURE(PlainRead, pcm8, 8)->Apply(Sizes);

void DecodedRead(benchmark::State& state, codec::CodecKind kind, uint32_t codecId, uint32_t bits) {
  const auto count = static_cast<uint32_t>(state.range(0));
  const codec::CatalogueEntry* entry = codec::FindLayout(codecId, 1);
  if (entry == nullptr || entry->kind != kind) {
    state.SkipWithError("not in the catalogue");
    return;
  }
  const Bytes data = Noise(kDeliveredPerRound / entry->expansion);
  codec::Decoder reference(kind);
  Bytes decoded(2 * reference.MaxSamples(data.size()));
  decoded.resize(
      reference.DecodeBytes(data.data(), data.size(), decoded.data(), codec::ByteOrder::BigEndian));

  std::string error;
  {
    StreamRig rig;
    Layout layout;
    layout.bits = bits;
    layout.flags = DeliverDecoded;
    layout.codecId = codecId;
    layout.codecBlockSize = codec::BlockSize(*entry);
    layout.decoder = true;
    // A decoded read may stop once nine tenths of the request are there.
    if (rig.Open(data, layout, &error) &&
        FirstReadMatches(rig.Stream(), count, count - count / 10, decoded, &error))
      ReadRoundAndRound(state, rig, count);
    std::string leftOver;
    if (!rig.Finish(&leftOver) && error.empty()) error = leftOver;
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
}
BENCHMARK_CAPTURE(DecodedRead, pcm8, codec::CodecKind::Pcm8, codec::kCodecIdPcm8, 8)->Apply(Sizes);
BENCHMARK_CAPTURE(DecodedRead, pcm16, codec::CodecKind::Pcm16, codec::kCodecIdPcm16, 16)
    ->Apply(Sizes);
BENCHMARK_CAPTURE(DecodedRead, alaw, codec::CodecKind::ALaw, codec::kCodecIdALaw, 8)->Apply(Sizes);
BENCHMARK_CAPTURE(DecodedRead, ulaw, codec::CodecKind::MuLaw, codec::kCodecIdMuLaw, 8)->Apply(Sizes);
BENCHMARK_CAPTURE(DecodedRead, ima, codec::CodecKind::ZelSpeech, codec::kCodecIdZelSpeech, 4)
    ->Apply(Sizes);

}  // namespace
}  // namespace zel::bench
