// Arbitrary file bytes through a whole import of a linked-in module, with
// the real codec library and its decoder class, driven as hosts drive it:
// the header step, the negotiation answered as the input chooses (plain,
// decoded, the whole file, or both), block deliveries in buffers of a size
// the input chooses, streams handed to stream receptors, receptors that
// change between Pushes, streams kept after a failed hand-over, and every
// operation of the reader and the stream in an order the input chooses,
// under up to two faults of the host's fault plan (import_options.h says
// how the input chooses). Any crash, sanitizer report, hang, leak,
// unbalanced book, Push answering a status it may not, or sound that differs
// where it must not is a finding.
//
// Sound is compared only when no planned fault fired: a read that answers a
// status, capped reads and strict seeks change nothing a host receives.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "fuzz/checked_push.h"
#include "fuzz/host_calls.h"
#include "fuzz/import_options.h"
#include "fuzz/linked_host.h"
#include "platform/host/block_receptor.h"
#include "platform/host/dictionary.h"
#include "platform/host/file_source.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace {

using namespace zel;
using fuzz::Check;
using fuzz::Fault;
using fuzz::Options;
using fuzz::Scenario;
using fuzz::WatchedStreamReceptor;
using host::Delivery;

bool Untouched(host::Host& host) { return host.faults.Fired() == 0; }

// A reading that ran from its start to the end of the data.
bool ReadToTheEnd(Result r, const host::StreamReceptor& receptor) {
  return r == Ok && receptor.LastResult() == ErrEndOfData;
}

template <class R>
R* Made(host::Host& host, Delivery choice, uint32_t size) {
  return new R(host, choice, size);
}

void StartAtAnchor(host::StreamReceptor& receptor, uint8_t anchor) {
  switch (anchor % 4) {
    case 0: break;
    case 1: receptor.StartAtTime(anchor / 64.0); break;
    case 2: receptor.StartAtFrame(static_cast<int32_t>(anchor) * 37 - 2000); break;
    case 3: receptor.StartAtTime(anchor % 8 == 3 ? 1e300 : -0.5); break;
  }
}

// Where a frame anchor lands in a reading from the start, in bytes of that
// reading; false where the fuzzer cannot tell (a frame past the end). The
// decoder writes 16-bit samples, so a decoded frame is two bytes a channel
// (a file cut short, whose reading is no multiple of its data size, too); a
// codec with no whole bytes a frame puts every anchor at the start.
bool FrameOffset(const SoundDescription& d, Delivery delivery, size_t readingSize, int32_t frame,
                 size_t* offset) {
  if (d.BytesPerFrame < 0) return false;
  uint64_t bytes = uint64_t{static_cast<uint32_t>(d.BytesPerFrame)} * static_cast<uint32_t>(frame);
  if (delivery == Delivery::WholeFile) bytes += d.DataPosition;
  if (delivery == Delivery::Decoded && bytes != 0)
    bytes = uint64_t{d.Channels} * 2 * static_cast<uint32_t>(frame);
  if (bytes > readingSize) return false;
  *offset = static_cast<size_t>(bytes);
  return true;
}

// The kept stream, read to its end once, goes to an anchor (its own, the
// start, a time, or a frame) and is read again.
void ReadAgain(host::Host& host, host::StreamReceptor& receptor, const Options& o, Result pushed) {
  SoundStream* stream = receptor.Kept();
  if (stream == nullptr) return;
  const std::vector<uint8_t> first = receptor.Bytes();
  const Result firstEnd = receptor.LastResult();
  host::Ref<Dictionary> anchor;
  Result r = Ok;
  const int mode = o.anchor / 4 % (o.scripted ? 4 : 3);
  const int32_t frame = mode == 3 ? o.anchor >> 4 : 0;
  switch (mode) {
    case 0: r = stream->GetAnchor(anchor.Put()); break;
    case 1: case 3:
      anchor = host::Ref<Dictionary>::Adopt(new host::DictionaryObject(host));
      r = anchor->Put(kTypeInt32, &frame, 4, "Anchor_FrameStart");
      break;
    case 2: {
      anchor = host::Ref<Dictionary>::Adopt(new host::DictionaryObject(host));
      const double seconds = o.anchor / 16.0;
      r = anchor->Put(kTypeFloat64, &seconds, 8, "Anchor_TimeStart");
      break;
    }
  }
  if (r != Ok || !anchor) return;
  if (stream->GoToAnchor(anchor.Get()) != Ok) return;
  r = receptor.ReadAll(stream);
  // The first reading went from the start to the end, and so did this one,
  // from the anchor, with nothing failing on the way.
  if (o.anchor % 4 != 0 || !Untouched(host) || pushed != Ok || firstEnd != ErrEndOfData ||
      !ReadToTheEnd(r, receptor))
    return;
  const std::vector<uint8_t>& all = receptor.Bytes();
  if (mode == 1 && o.delivery != Delivery::WholeFile) {
    Check(all.size() == 2 * first.size() &&
              std::equal(first.begin(), first.end(), all.begin() + first.size()),
          "a second reading from the start differs from the first");
  }
  size_t offset = 0;
  if ((mode == 1 || mode == 3) &&
      FrameOffset(receptor.Negotiated().description, o.delivery, first.size(), frame, &offset)) {
    Check(all.size() - first.size() == first.size() - offset &&
              std::equal(first.begin() + offset, first.end(), all.begin() + first.size()),
          "a reading from a frame anchor is not the sound from that frame");
  }
}

// Blocks to the end, then the stream at an anchor; extended, the stream is
// kept, read again from an anchor, and handed over once more.
void Classic(host::Host& host, SoundReader* reader, const Options& o) {
  auto block = host::Ref<host::BlockReceptor>::Adopt(
      Made<host::BlockReceptor>(host, o.delivery, o.bufferSize));
  block->LendNoRoom(o.noRoom, o.noRoomBuffer);
  fuzz::PushBlocks(reader, block.Get());

  auto streamed = host::Ref<host::StreamReceptor>::Adopt(
      Made<host::StreamReceptor>(host, o.delivery, o.bufferSize));
  WatchedStreamReceptor watched(streamed.Get());
  StartAtAnchor(*streamed.Get(), o.anchor);
  if (o.extended) streamed->KeepStream();
  const Result pushed = fuzz::PushStream(reader, &watched);
  if (o.extended) {
    const std::vector<uint8_t> firstReading = streamed->Bytes();
    ReadAgain(host, *streamed.Get(), o, pushed);
    // Handed over again, the stream is rewound with its decoder begun.
    streamed->Clear();
    streamed->KeepStream();
    const Result again = fuzz::PushStream(reader, &watched);
    if (Untouched(host) && o.delivery != Delivery::WholeFile && o.anchor % 4 == 0 &&
        pushed == Ok && again == Ok) {
      Check(streamed->Bytes() == firstReading, "a second hand-over reads other sound");
    }
  }
  streamed->Clear();
}

// Sound reached a receptor only after it chose its form and was told it.
template <class R>
void CheckNegotiated(const R& receptor, uint64_t bytes) {
  if (bytes == 0) return;
  Check(receptor.Negotiated().negotiated && receptor.Negotiated().described,
        "a receptor got sound without its own negotiation and description");
}

// Some blocks to one receptor, the stream to another, then blocks to a third
// with another choice: each negotiates its own delivery.
void ReceptorChange(host::Host& host, SoundReader* reader, const Options& o) {
  auto first = host::Ref<host::BlockReceptor>::Adopt(
      Made<host::BlockReceptor>(host, o.delivery, o.bufferSize));
  first->LendNoRoom(o.noRoom, o.noRoomBuffer);
  fuzz::PushBlocks(reader, first.Get(), o.blocksBeforeChange);
  CheckNegotiated(*first.Get(), first->ByteCount());

  auto streamed = host::Ref<host::StreamReceptor>::Adopt(
      Made<host::StreamReceptor>(host, o.other, o.bufferSize));
  WatchedStreamReceptor watched(streamed.Get());
  const Result pushed = fuzz::PushStream(reader, &watched);
  CheckNegotiated(*streamed.Get(), streamed->ByteCount());

  auto last = host::Ref<host::BlockReceptor>::Adopt(
      Made<host::BlockReceptor>(host, o.third, o.bufferSize));
  const Result blocks = fuzz::PushBlocks(reader, last.Get());
  CheckNegotiated(*last.Get(), last->ByteCount());
  // Blocks and the stream in one form are one sound.
  if (Untouched(host) && o.third == o.other && ReadToTheEnd(pushed, *streamed.Get()) &&
      blocks == Ok) {
    Check(last->Bytes() == streamed->Bytes(),
          "blocks after a receptor change differ from the stream in the same form");
  }
  streamed->Clear();
}

// A stream receptor keeps the stream and fails SetStream; the next Push goes
// to a block receptor with another choice. The kept stream, read to its end,
// is the sound in the form it was handed over with.
void KeptAfterFailure(host::Host& host, SoundReader* reader, const Options& o) {
  auto keeping = host::Ref<host::StreamReceptor>::Adopt(
      Made<host::StreamReceptor>(host, o.delivery, o.bufferSize));
  WatchedStreamReceptor watched(keeping.Get());
  keeping->KeepStream();
  keeping->AnswerWith(fuzz::kFault);
  Check(fuzz::Failed(fuzz::PushStream(reader, &watched)), "a failed hand-over answered success");

  auto block = host::Ref<host::BlockReceptor>::Adopt(
      Made<host::BlockReceptor>(host, o.other, o.bufferSize));
  block->LendNoRoom(o.noRoom, o.noRoomBuffer);
  fuzz::PushBlocks(reader, block.Get());
  CheckNegotiated(*block.Get(), block->ByteCount());

  SoundStream* kept = keeping->Kept();
  const Result keptRead = kept != nullptr ? keeping->ReadAll(kept) : ErrNotReady;

  auto fresh = host::Ref<host::StreamReceptor>::Adopt(
      Made<host::StreamReceptor>(host, o.delivery, o.bufferSize));
  WatchedStreamReceptor freshWatched(fresh.Get());
  const Result freshRead = fuzz::PushStream(reader, &freshWatched);
  if (Untouched(host) && kept != nullptr && ReadToTheEnd(keptRead, *keeping.Get()) &&
      ReadToTheEnd(freshRead, *fresh.Get())) {
    Check(keeping->Bytes() == fresh->Bytes(), "a kept stream changed its form");
  }
  keeping->Clear();
  fresh->Clear();
}

void HostCalls(host::Host& host, SoundReader* reader, host::FileSource* source,
               const Options& o) {
  auto block = host::Ref<host::BlockReceptor>::Adopt(
      Made<host::BlockReceptor>(host, o.delivery, o.bufferSize));
  block->LendNoRoom(o.noRoom, o.noRoomBuffer);
  auto streamed = host::Ref<host::StreamReceptor>::Adopt(
      Made<host::StreamReceptor>(host, o.other, o.bufferSize));
  WatchedStreamReceptor watched(streamed.Get());
  streamed->KeepStream();
  fuzz::CallTargets targets{host, reader, source, block.Get(), streamed.Get(), &watched, {}};
  fuzz::RunCalls(targets, o.calls);
  targets.anchor.Reset();
  streamed->Clear();
}

void Import(host::Host& host, host::Instance& instance, const Options& o,
            std::vector<uint8_t> file) {
  auto reader = instance.Interface<SoundReader>(IID_SoundReader);
  Check(static_cast<bool>(reader), "no reader");
  auto source = host.MemoryFile(std::move(file));
  fuzz::PlanFaults(host.faults, o);
  reader->SetSource(source.Get());
  switch (o.scenario) {
    case Scenario::Classic: Classic(host, reader.Get(), o); break;
    case Scenario::ReceptorChange: ReceptorChange(host, reader.Get(), o); break;
    case Scenario::KeptAfterFailure: KeptAfterFailure(host, reader.Get(), o); break;
    case Scenario::HostCalls: HostCalls(host, reader.Get(), source.Get(), o); break;
  }
  reader->SetSource(nullptr);
}

void ImportOnce(const uint8_t* data, size_t size) {
  if (size < 4) return;
  static fuzz::LinkedHost* fixture = new fuzz::LinkedHost;
  const Options options = fuzz::OptionsOf(data, size);
  fixture->OnInstance([&](host::Instance& instance) {
    Import(fixture->host, instance, options,
           std::vector<uint8_t>(data + options.skip, data + size));
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImportOnce(data, size);
  return 0;
}
