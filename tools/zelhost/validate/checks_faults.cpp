// Faults: every host call of an import and of an export failed in turn,
// instead of its work and after it; file reads cut short; reads answering
// the end of the data after their work. Every run must end, balance the
// host's books, deliver no wrong byte and never answer success with sound
// missing; a retry after a failure must give the whole sound.
#include <memory>

#include "check.h"
#include "guarded_receptor.h"
#include "platform/host/dynamic_library.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "platform/riff/riff_builder.h"
#include "validation_host.h"

namespace zel::validate {
namespace {

using riff::RiffBuilder;

using host::Delivery;
using host::When;

// The code a planned call failure answers with; Run also reports it when a source could not be
// attached, whatever the module answered.
constexpr Result kFault = host::ErrHostFailure;

enum class Kind { BlockPlain, BlockDecoded, BlockWholeFile, StreamPlain, StreamDecodedAtAnchor, Export };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::BlockPlain: return "plain blocks";
    case Kind::BlockDecoded: return "decoded blocks";
    case Kind::BlockWholeFile: return "whole-file blocks";
    case Kind::StreamPlain: return "plain stream";
    case Kind::StreamDecodedAtAnchor: return "decoded stream from an anchor";
    case Kind::Export: return "export";
  }
  return "?";
}

// The one fault of a run. For FailCall, n counts all host calls; for the other two it counts only
// the reads of the file. The sweep numbers both from 1. Only FailCall looks at when.
struct Plan {
  enum Type { None, FailCall, ShortRead, EndAfterRead } type = None;
  uint32_t n = 0;
  When when = When::Instead;
};

// What one run showed. The counts cover the first attempt and not the retry, and books is empty
// when everything was given back.
struct Outcome {
  Result result = Ok;
  std::vector<uint8_t> bytes;
  uint32_t calls = 0;
  uint32_t fileReads = 0;
  bool retried = false;
  Result retryResult = Ok;
  std::vector<uint8_t> retryBytes;
  std::string books;
};

// The same seed gives the same bytes, so the runs of a kind can be compared byte for byte. The
// shift drops the generator's low bits, which repeat after short periods.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = seed + 2024;
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

std::vector<uint8_t> FileFor(Kind kind, uint32_t seed) {
  RiffBuilder::Format format;
  if (kind == Kind::BlockDecoded || kind == Kind::StreamDecodedAtAnchor) {
    format.tag = 0x5A45;  // the speech codec
    format.bits = 4;
    format.blockAlign = 1;
    format.avgBytesPerSec = 4000;
    return RiffBuilder().Riff().Fmt(format, 20, 2, {1, 0}).Data(Noise(3001, seed)).Bytes();
  }
  return RiffBuilder().Riff().Fmt(format).Data(Noise(4000, seed)).Bytes();
}

// One delivery of the kind on an attached reader.
Result Deliver(host::Host& host, Kind kind, SoundReader* reader, std::vector<uint8_t>* bytes) {
  if (kind == Kind::StreamPlain || kind == Kind::StreamDecodedAtAnchor) {
    const bool anchored = kind == Kind::StreamDecodedAtAnchor;
    auto receptor = host::Ref<host::StreamReceptor>::Adopt(
        new host::StreamReceptor(host, anchored ? Delivery::Decoded : Delivery::Plain, 700));
    // At the format's 4000 bytes a second, 0.05 s is about 200 bytes into the 3001 of the data, so
    // the delivery starts inside the sound and not at its edge.
    if (anchored) receptor->StartAtTime(0.05);
    const Result r = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
    *bytes = receptor->Bytes();
    return r;
  }
  const Delivery choice = kind == Kind::BlockDecoded     ? Delivery::Decoded
                          : kind == Kind::BlockWholeFile ? Delivery::WholeFile
                                                         : Delivery::Plain;
  auto receptor = host::Ref<GuardedReceptor>::Adopt(new GuardedReceptor(host, choice, 777));
  Result r;
  size_t pushes = 0;
  // A block delivery takes as many pushes as the module asks for with ErrMoreData. The limit ends
  // a module that never finishes: after a million pushes ErrMoreData itself is returned, which no
  // import expects.
  do r = reader->Push(receptor.Get(), IID_SoundReceptor);
  while (r == ErrMoreData && ++pushes < 1000000);
  *bytes = receptor->Bytes();
  return r;
}

// Makes one attempt on a new host and instance with the planned fault, then, if the answer differs
// from clean, a second attempt without it. Both use the same reader, writer and target, so the
// retry shows whether the failure left them usable.
Outcome Run(CheckContext& c, Kind kind, const std::vector<uint8_t>& file, const Plan& plan, Result clean) {
  Outcome o;
  ValidationHost v(c);
  if (!v.Ready()) {
    o.books = "no module";
    return o;
  }
  host::Host& host = v.Host();
  {
    // This block ends before Finish is called, so that the instance, its interfaces and the files
    // are released by the time the books are checked. Moving one of them outside would make it
    // count as not given back.
    host::InstanceRef instance = v.NewInstance();
    if (!instance) return o;
    auto reader = instance->Interface<SoundReader>(IID_SoundReader);
    auto writer = instance->Interface<SoundWriter>(IID_SoundWriter);
    auto source = host.MemoryFile(file);
    auto target = host.MemoryTarget();
    // The fault is planned only now, so creating the instance and fetching its interfaces run
    // undisturbed.
    host.faults.Clear();
    if (plan.type == Plan::FailCall) host.faults.FailCall(plan.n, kFault, plan.when);
    if (plan.type == Plan::ShortRead) host.faults.ShortenNth("HostStream.Read", plan.n, 3);
    if (plan.type == Plan::EndAfterRead) host.faults.FailNth("HostStream.Read", plan.n, ErrEndOfData, When::After);
    if (!reader || !writer) {
      o.result = ErrNoInterface;
    } else if (kind == Kind::Export) {
      o.result = reader->SetSource(source.Get()) != Ok   ? kFault
                 : writer->SetSource(reader.Get()) != Ok ? kFault
                                                         : writer->WriteToTarget(target.Get());
    } else if (reader->SetSource(source.Get()) == Ok) {
      o.result = Deliver(host, kind, reader.Get(), &o.bytes);
    } else {
      o.result = kFault;
    }
    // Read before the retry, whose own calls would otherwise be added; Sweep takes these numbers
    // from the clean run as the ends of its loops.
    o.calls = host.faults.TotalCalls();
    o.fileReads = host.faults.Calls("HostStream.Read");
    host.faults.Clear();
    // The clean run is not retried, whatever it answers: it only sets the standard for the others.
    if (o.result != clean && reader && writer && plan.type != Plan::None) {
      o.retried = true;
      o.retryResult = kind == Kind::Export ? writer->WriteToTarget(target.Get())
                                           : Deliver(host, kind, reader.Get(), &o.retryBytes);
    }
  }
  o.books = v.Finish("", true);
  return o;
}

// An empty part passes, so a run that failed before delivering anything is not blamed for its
// bytes. The sizes are compared first because std::equal would otherwise read past the end of
// whole.
bool IsPrefix(const std::vector<uint8_t>& part, const std::vector<uint8_t>& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Runs each kind once without a fault, then once for each fault that run leaves room for. With 40
// host calls and 6 file reads that makes 1 + 2 * 40 + 2 * 6 = 93 runs.
void Sweep(CheckContext& c, const std::vector<Kind>& kinds) {
  // The module stays loaded between runs, as a host keeps it.
  std::string error;
  const auto keep = host::DynamicLibrary::Open(c.Settings().modulePath, &error);
  uint32_t runs = 0;
  for (Kind kind : kinds) {
    const auto file = FileFor(kind, c.Settings().seed);
    const Result clean = kind == Kind::Export ? ErrMoreData : Ok;
    const Outcome first = Run(c, kind, file, Plan{}, clean);
    ++runs;
    // A kind whose clean run already fails is left out of the sweep, since its faulty runs would
    // have nothing sound to be measured against.
    if (!c.Expect(first.books.empty(), std::string(KindName(kind)) + ", nothing failed: not given back: " + first.books))
      continue;
    // The module's own receptor takes a write as any Push answers it.
    const Result expected = kind == Kind::Export ? first.result : clean;
    if (!c.Expect(kind == Kind::Export || first.result == Ok,
                  std::string(KindName(kind)) + ", nothing failed: answered " + host::FormatResult(first.result)))
      continue;
    // Compares one faulty run with the clean one. An export leaves the byte vectors empty, so it
    // is judged by its books and answers alone.
    auto judge = [&](const Plan& plan, const std::string& where) {
      const Outcome run = Run(c, kind, file, plan, expected);
      ++runs;
      const std::string at = std::string(KindName(kind)) + ", " + where;
      c.Expect(run.books.empty(), at + ": not given back: " + run.books);
      // The expected answer despite a fault is allowed, as the module may do without the call that
      // failed, but then the sound must be complete. No retry was made in this case, hence the
      // early return.
      if (run.result == expected) {
        // The host said the file ended there: what came before must be right.
        if (plan.type == Plan::EndAfterRead)
          c.Expect(IsPrefix(run.bytes, first.bytes), at + ": wrong bytes before the end");
        else
          c.Expect(run.bytes == first.bytes, at + ": success answered, but " + std::to_string(run.bytes.size()) +
                                                 " of " + std::to_string(first.bytes.size()) +
                                                 " bytes delivered, or other bytes");
        return;
      }
      // A failed run may stop at any point, but what it did deliver must be the beginning of the
      // clean sound.
      c.Expect(IsPrefix(run.bytes, first.bytes), at + ": a failed run delivered wrong bytes");
      if (run.retried) {
        c.Expect(run.retryResult == expected, at + ": the retry answered " + host::FormatResult(run.retryResult));
        if (kind != Kind::Export)
          c.Expect(run.retryBytes == first.bytes, at + ": the retry delivered " + std::to_string(run.retryBytes.size()) +
                                                      " of " + std::to_string(first.bytes.size()) +
                                                      " bytes, or other bytes");
      }
    };
    // A call failed instead of its work leaves nothing behind, while one failed after its work may
    // have taken effect although the module is told otherwise; the two test different clean-up
    // paths.
    for (When when : {When::Instead, When::After})
      for (uint32_t call = 1; call <= first.calls; ++call)
        judge(Plan{Plan::FailCall, call, when},
              "host call " + std::to_string(call) + (when == When::After ? " failed after its work" : " failed"));
    for (uint32_t read = 1; read <= first.fileReads; ++read) {
      judge(Plan{Plan::ShortRead, read, When::Instead}, "read " + std::to_string(read) + " cut short");
      judge(Plan{Plan::EndAfterRead, read, When::After}, "read " + std::to_string(read) + " answering the end after its work");
    }
  }
  c.Note(std::to_string(runs) + " runs");
}

void Imports(CheckContext& c) {
  Sweep(c, {Kind::BlockPlain, Kind::BlockDecoded, Kind::BlockWholeFile, Kind::StreamPlain, Kind::StreamDecodedAtAnchor});
}

void Exports(CheckContext& c) { Sweep(c, {Kind::Export}); }

}  // namespace

void AddFaultChecks(std::vector<Check>& checks) {
  checks.push_back({"faults.import",
                    "every host call of imports of every kind failed in turn, before and after its work, short "
                    "reads, reads answering the end: each run reported or whole, books balanced, a retry whole",
                    Imports});
  checks.push_back({"faults.export",
                    "every host call of an export failed in turn, before and after its work: books balanced, the "
                    "retry answers as a clean one",
                    Exports});
}

}  // namespace zel::validate
