// Arbitrary file bytes through a whole import of a linked-in module, with
// the real codec library and its decoder class: the header step, the
// negotiation answered as the input chooses (plain, decoded or the whole
// file), a block delivery in buffers of a size the input chooses, then the
// stream handed to a stream receptor that starts at an anchor. Any crash,
// sanitizer report, hang, leak or unbalanced book is a finding.
//
// Input: byte 0 the delivery, bytes 1-2 the buffer size, byte 3 the anchor,
// the rest the file. When byte 0 has its top bit set, four more option bytes
// come before the file: byte 4 a fault of the host's fault plan (kFaults),
// bytes 5-6 the call it hits, byte 7 the bytes a shortened or capped read
// delivers (its top bit: decode buffers of fixed size besides); the stream
// receptor then keeps the stream, goes to an anchor and reads it again, and
// is handed the stream once more. An import without a fault that read from
// the start and reads again from frame 0 must read the same sound twice.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/dictionary.h"
#include "fuzz/linked_host.h"
#include "platform/host/file_source.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace {

using namespace zel;
using fuzz::Check;

constexpr size_t kOptionBytes = 4;
constexpr size_t kFaultOptionBytes = 4;
// Far more Pushes than any input of the fuzzer's length can need.
constexpr uint32_t kMostPushes = 1u << 22;
constexpr Result kFault = 0x80004005;

// What the fault plan does to the import.
enum class Fault : uint8_t {
  None,
  FailCall,        // the n-th host call fails instead of its work
  FailCallAfter,   // ... or once its work is done
  ShortFileRead,   // the n-th file read delivers at most m bytes
  ShortBufferRead, // the n-th decode-buffer read delivers at most m bytes (0: nothing)
  CapFileReads,    // every file read delivers at most m + 1 bytes
  CapBufferReads,  // every decode-buffer read delivers at most m + 1 bytes
  EndingBufferRead, // the n-th decode-buffer read delivers and answers the end
  kCount
};

struct Options {
  host::Delivery delivery;
  uint32_t bufferSize;
  uint8_t anchor;
  bool extended = false;
  Fault fault = Fault::None;
  uint32_t nth = 0;
  uint32_t bytes = 0;
  bool fixedBuffers = false;
};

Options OptionsOf(const uint8_t* data, size_t size) {
  static constexpr host::Delivery kDeliveries[] = {host::Delivery::Plain, host::Delivery::Decoded,
                                                   host::Delivery::WholeFile};
  Options o{kDeliveries[(data[0] & 0x7F) % 3], 1u + ((data[1] | data[2] << 8) % 8192u), data[3]};
  if ((data[0] & 0x80) == 0 || size < kOptionBytes + kFaultOptionBytes) return o;
  o.extended = true;
  o.fault = static_cast<Fault>(data[4] % static_cast<uint8_t>(Fault::kCount));
  o.nth = 1u + (data[5] | data[6] << 8);
  o.bytes = data[7] & 0x7F;
  o.fixedBuffers = (data[7] & 0x80) != 0;
  return o;
}

void PlanFaults(host::FaultPlan& faults, const Options& o) {
  if (o.fixedBuffers) faults.FixHandleCapacity();
  switch (o.fault) {
    case Fault::None: case Fault::kCount: break;
    case Fault::FailCall: faults.FailCall(o.nth, kFault); break;
    case Fault::FailCallAfter: faults.FailCall(o.nth, kFault, host::When::After); break;
    case Fault::ShortFileRead: faults.ShortenNth("HostStream.Read", o.nth, o.bytes); break;
    case Fault::ShortBufferRead: faults.ShortenNth("HandleStream.Read", o.nth, o.bytes); break;
    case Fault::CapFileReads: faults.CapReads("HostStream.Read", o.bytes + 1); break;
    case Fault::CapBufferReads: faults.CapReads("HandleStream.Read", o.bytes + 1); break;
    case Fault::EndingBufferRead:
      faults.FailNth("HandleStream.Read", o.nth, ErrEndOfData, host::When::After);
      break;
  }
}

void StartAtAnchor(host::StreamReceptor& receptor, uint8_t anchor) {
  switch (anchor % 4) {
    case 0: break;
    case 1: receptor.StartAtTime(anchor / 64.0); break;
    case 2: receptor.StartAtFrame(static_cast<int32_t>(anchor) * 37 - 2000); break;
    case 3: receptor.StartAtTime(anchor % 8 == 3 ? 1e300 : -0.5); break;
  }
}

// The kept stream, read to its end once, goes to an anchor (its own, the
// start, or a time) and is read again.
void ReadAgain(host::Host& host, host::StreamReceptor& receptor, const Options& o, Result pushed) {
  SoundStream* stream = receptor.Kept();
  if (stream == nullptr) return;
  const std::vector<uint8_t> first = receptor.Bytes();
  const Result firstEnd = receptor.LastResult();
  host::Ref<Dictionary> anchor;
  Result r = Ok;
  switch (o.anchor / 4 % 3) {
    case 0: r = stream->GetAnchor(anchor.Put()); break;
    case 1: {
      anchor = host::Ref<Dictionary>::Adopt(new host::DictionaryObject(host));
      const int32_t frame = 0;
      r = anchor->Put(kTypeInt32, &frame, 4, "Anchor_FrameStart");
      break;
    }
    case 2: {
      anchor = host::Ref<Dictionary>::Adopt(new host::DictionaryObject(host));
      const double seconds = o.anchor / 16.0;
      r = anchor->Put(kTypeFloat64, &seconds, 8, "Anchor_TimeStart");
      break;
    }
  }
  if (r != Ok || !anchor) return;
  const bool toStart = o.anchor / 4 % 3 == 1;
  if (stream->GoToAnchor(anchor.Get()) != Ok) return;
  r = receptor.ReadAll(stream);
  // The same sound from the start, as long as nothing failed on the way; a
  // whole-file reading starts before the sound, at the file's first byte.
  if (toStart && o.delivery != host::Delivery::WholeFile && o.fault == Fault::None && pushed == Ok && o.anchor % 4 == 0 &&
      firstEnd == ErrEndOfData && r == Ok && receptor.LastResult() == ErrEndOfData) {
    const std::vector<uint8_t>& all = receptor.Bytes();
    Check(all.size() == 2 * first.size() &&
              std::equal(first.begin(), first.end(), all.begin() + first.size()),
          "a second reading from the start differs from the first");
  }
}

void Import(host::Host& host, host::Instance& instance, const Options& options,
            std::vector<uint8_t> file) {
  auto reader = instance.Interface<SoundReader>(IID_SoundReader);
  Check(static_cast<bool>(reader), "no reader");
  auto source = host.MemoryFile(std::move(file));
  PlanFaults(host.faults, options);
  reader->SetSource(source.Get());

  auto block = host::Ref<host::BlockReceptor>::Adopt(
      new host::BlockReceptor(host, options.delivery, options.bufferSize));
  uint32_t pushes = 0;
  while (reader->Push(block.Get(), IID_SoundReceptor) == ErrMoreData)
    Check(++pushes < kMostPushes, "a block delivery that never ends");

  auto streamed = host::Ref<host::StreamReceptor>::Adopt(
      new host::StreamReceptor(host, options.delivery, options.bufferSize));
  StartAtAnchor(*streamed.Get(), options.anchor);
  if (options.extended) streamed->KeepStream();
  const Result pushed = reader->Push(streamed.Get(), IID_SoundStreamReceptor);
  if (options.extended) {
    const std::vector<uint8_t> firstReading = streamed->Bytes();
    ReadAgain(host, *streamed.Get(), options, pushed);
    // Handed over again, the stream is rewound with its decoder begun.
    streamed->Clear();
    streamed->KeepStream();
    const Result again = reader->Push(streamed.Get(), IID_SoundStreamReceptor);
    if (options.fault == Fault::None && options.delivery != host::Delivery::WholeFile &&
        options.anchor % 4 == 0 && pushed == Ok && again == Ok) {
      Check(streamed->Bytes() == firstReading, "a second hand-over reads other sound");
    }
  }
  streamed->Clear();
  reader->SetSource(nullptr);
}

void ImportOnce(const uint8_t* data, size_t size) {
  if (size < kOptionBytes) return;
  static fuzz::LinkedHost* fixture = new fuzz::LinkedHost;
  const Options options = OptionsOf(data, size);
  const size_t skip = kOptionBytes + (options.extended ? kFaultOptionBytes : 0);
  fixture->OnInstance([&](host::Instance& instance) {
    Import(fixture->host, instance, options, std::vector<uint8_t>(data + skip, data + size));
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImportOnce(data, size);
  return 0;
}
