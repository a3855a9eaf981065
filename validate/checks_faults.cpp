// Faults: every host call of an import and of an export failed in turn,
// instead of its work and after it; file reads and decode-buffer reads cut
// short, and answering the end after their work. Every run must end, balance
// the host's books, keep to the lent buffers, deliver no wrong byte and never
// answer success with sound missing; a retry after a failure must start over
// and give the whole sound.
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

struct Plan {
  // EmptyRead: the read delivers nothing and answers 0. The last three hold
  // for the whole run: decode buffers that do not grow, and every read of a
  // kind capped at 3 bytes.
  enum Type { None, FailCall, ShortRead, EndAfterRead, EmptyRead, FixedBuffers, CappedReads } type = None;
  uint32_t n = 0;
  When when = When::Instead;
  const char* read = "HostStream.Read";  // the reads ShortRead and EndAfterRead pick from
};

// A file read, and a read of the decode buffer.
constexpr const char* kFileRead = "HostStream.Read";
constexpr const char* kDecodeRead = "HandleStream.Read";

struct Taken {
  Result result = Ok;
  std::vector<uint8_t> bytes;
  bool described = false;
  std::string lending;  // a lent buffer written outside or misused
  bool kept = false;    // only that: the last buffer lent never came back
};

struct Outcome {
  Taken run;
  uint32_t calls = 0;
  uint32_t fileReads = 0;
  uint32_t decodeReads = 0;
  bool retried = false;
  Taken retry;
  std::string failed;  // the operation the plan made fail, if it did
  std::string books;
};

std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = seed + 2024;
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

bool Decodes(Kind kind) { return kind == Kind::BlockDecoded || kind == Kind::StreamDecodedAtAnchor; }

// A file small enough to fail each call of; a large one decodes to several
// decode buffers, for the faults that hold for a whole run.
std::vector<uint8_t> FileFor(Kind kind, uint32_t seed, bool large = false) {
  RiffBuilder::Format format;
  if (Decodes(kind)) {
    format.tag = 0x5A45;  // the speech codec
    format.bits = 4;
    format.blockAlign = 1;
    format.avgBytesPerSec = 4000;
    return RiffBuilder().Riff().Fmt(format, 20, 2, {1, 0}).Data(Noise(large ? 60001 : 3001, seed)).Bytes();
  }
  return RiffBuilder().Riff().Fmt(format).Data(Noise(large ? 200000 : 4000, seed)).Bytes();
}

// One delivery of the kind on an attached reader, into a fresh receptor, or,
// for blocks, into the receptor of the delivery before, emptied: a retry by
// the same receptor that a module may take up where the failure left it.
Taken Deliver(host::Host& host, Kind kind, SoundReader* reader,
              host::Ref<GuardedReceptor>* blocks) {
  Taken d;
  if (kind == Kind::StreamPlain || kind == Kind::StreamDecodedAtAnchor) {
    const bool anchored = kind == Kind::StreamDecodedAtAnchor;
    auto receptor = host::Ref<host::StreamReceptor>::Adopt(
        new host::StreamReceptor(host, anchored ? Delivery::Decoded : Delivery::Plain, 700));
    if (anchored) receptor->StartAtTime(0.05);
    d.result = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
    d.bytes = receptor->Bytes();
    d.described = receptor->Negotiated().described;
    return d;
  }
  const Delivery choice = kind == Kind::BlockDecoded     ? Delivery::Decoded
                          : kind == Kind::BlockWholeFile ? Delivery::WholeFile
                                                         : Delivery::Plain;
  if (*blocks) {
    (*blocks)->Clear();
  } else {
    *blocks = host::Ref<GuardedReceptor>::Adopt(new GuardedReceptor(host, choice, 777));
  }
  GuardedReceptor* receptor = blocks->Get();
  size_t pushes = 0;
  do d.result = reader->Push(receptor, IID_SoundReceptor);
  while (d.result == ErrMoreData && ++pushes < 1000000);
  d.bytes = receptor->Bytes();
  d.described = receptor->Negotiated().described;
  d.lending = receptor->GuardDamage();
  if (d.lending.empty()) d.lending = receptor->Misuse();
  if (d.lending.empty() && receptor->Lent()) {
    d.lending = "the last buffer lent was never put back";
    d.kept = true;
  }
  return d;
}

Outcome Run(CheckContext& c, Kind kind, const std::vector<uint8_t>& file, const Plan& plan, Result clean) {
  Outcome o;
  ValidationHost v(c);
  if (!v.Ready()) {
    o.books = "no module";
    return o;
  }
  host::Host& host = v.Host();
  {
    host::InstanceRef instance = v.NewInstance();
    if (!instance) return o;
    auto reader = instance->Interface<SoundReader>(IID_SoundReader);
    auto writer = instance->Interface<SoundWriter>(IID_SoundWriter);
    auto source = host.MemoryFile(file);
    auto target = host.MemoryTarget();
    host::Ref<GuardedReceptor> blocks;
    host.faults.Clear();
    if (plan.type == Plan::FailCall) host.faults.FailCall(plan.n, kFault, plan.when);
    if (plan.type == Plan::ShortRead) host.faults.ShortenNth(plan.read, plan.n, 3);
    if (plan.type == Plan::EndAfterRead) host.faults.FailNth(plan.read, plan.n, ErrEndOfData, When::After);
    if (plan.type == Plan::EmptyRead) host.faults.EmptyNth(plan.read, plan.n);
    if (plan.type == Plan::FixedBuffers) host.faults.FixHandleCapacity();
    if (plan.type == Plan::CappedReads) host.faults.CapReads(plan.read, 3);
    if (!reader || !writer) {
      o.run.result = ErrNoInterface;
    } else if (kind == Kind::Export) {
      o.run.result = reader->SetSource(source.Get()) != Ok   ? kFault
                     : writer->SetSource(reader.Get()) != Ok ? kFault
                                                             : writer->WriteToTarget(target.Get());
    } else if (reader->SetSource(source.Get()) == Ok) {
      o.run = Deliver(host, kind, reader.Get(), &blocks);
    } else {
      o.run.result = kFault;
    }
    o.calls = host.faults.TotalCalls();
    o.fileReads = host.faults.Calls(kFileRead);
    o.decodeReads = host.faults.Calls(kDecodeRead);
    o.failed = host.faults.LastFired();
    host.faults.Clear();
    // Every run that failed is tried again, with nothing failing.
    if (o.run.result != clean && reader && writer && plan.type != Plan::None) {
      o.retried = true;
      if (o.run.kept) blocks->TakeBack();
      if (kind == Kind::Export) o.retry.result = writer->WriteToTarget(target.Get());
      else o.retry = Deliver(host, kind, reader.Get(), &blocks);
    }
  }
  o.books = v.Finish("", true);
  return o;
}

bool IsSeek(const std::string& operation) {
  const std::string seek = ".Seek";
  return operation.size() > seek.size() && operation.compare(operation.size() - seek.size(), seek.size(), seek) == 0;
}

bool IsPrefix(const std::vector<uint8_t>& part, const std::vector<uint8_t>& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// What a run left behind, each finding once a sweep: the module stays loaded,
// so one object it never gave back keeps DllCanUnloadNow failing in every
// run after the one that leaked it.
class Leaks {
 public:
  explicit Leaks(CheckContext& c) : c_(c) {}
  void Look(const std::string& run, const std::string& books) {
    std::string fresh;
    size_t from = 0;
    while (from < books.size()) {
      size_t to = books.find('\n', from);
      if (to == std::string::npos) to = books.size();
      const std::string line = books.substr(from, to - from);
      from = to + 1;
      if (line.empty()) continue;
      if (line.rfind("DllCanUnloadNow", 0) == 0) {
        if (unloadSince_) continue;
        unloadSince_ = true;
        fresh += (fresh.empty() ? "" : "; ") + line + " (and in every later run: reported once)";
      } else {
        fresh += (fresh.empty() ? "" : "; ") + line;
      }
    }
    if (!fresh.empty()) c_.Fail(RuleNamed("given-back"), run + ": not given back: " + fresh);
  }

 private:
  CheckContext& c_;
  bool unloadSince_ = false;
};

void Sweep(CheckContext& c, const std::vector<Kind>& kinds) {
  // The module stays loaded between runs, as a host keeps it.
  std::string error;
  const auto keep = host::DynamicLibrary::Open(c.Settings().modulePath, &error);
  const Rule& lent = RuleNamed("lent-buffers");
  const Rule& retryRule = RuleNamed("retry");
  const Rule& bufferBack = RuleNamed("buffer-back");
  Leaks leaks(c);
  uint32_t runs = 0;
  for (Kind kind : kinds)
    for (bool large : {false, true}) {
    if (large && kind == Kind::Export) continue;
    const auto file = FileFor(kind, c.Settings().seed, large);
    const Result clean = kind == Kind::Export ? ErrMoreData : Ok;
    const std::string cleanAt = "run " + std::to_string(runs + 1) + ", " + KindName(kind) + ", nothing failed";
    c.Next(cleanAt);
    const Outcome first = Run(c, kind, file, Plan{}, clean);
    ++runs;
    leaks.Look(cleanAt, first.books);
    if (!first.books.empty()) continue;
    c.Expect(lent, first.run.lending.empty(), cleanAt + ": " + first.run.lending);
    // The module's own receptor takes a write as any Push answers it.
    const Result expected = kind == Kind::Export ? first.run.result : clean;
    if (!c.Expect(kind == Kind::Export || first.run.result == Ok,
                  cleanAt + ": answered " + host::FormatResult(first.run.result)))
      continue;
    const std::vector<uint8_t>& whole = first.run.bytes;
    auto judge = [&](const Plan& plan, const std::string& where) {
      const std::string at = "run " + std::to_string(runs + 1) + ", " + KindName(kind) + ", " + where;
      c.Next(at);
      const Outcome run = Run(c, kind, file, plan, expected);
      ++runs;
      leaks.Look(at, run.books);
      // The contract hands a block's buffer back after a failing Read, not
      // after a failing Seek: a buffer kept there is the sound rules' alone.
      const bool seekFailed = run.run.result != expected && IsSeek(run.failed);
      c.Expect(run.run.kept && seekFailed ? bufferBack : lent, run.run.lending.empty(), at + ": " + run.run.lending);
      if (run.run.result == expected) {
        // The host said the file ended there: what came before must be right.
        // The end of the decode buffer is not the end of the sound.
        if (plan.type == Plan::EndAfterRead && plan.read == kFileRead)
          c.Expect(IsPrefix(run.run.bytes, whole), at + ": wrong bytes before the end");
        else
          // With no call failing (reads cut short, capped, bringing nothing),
          // sound missing is the whole sound's finding.
          c.Expect(plan.type == Plan::FailCall ? RuleNamed("failure-reported") : RuleNamed("whole-sound"),
                   run.run.bytes == whole, at + ": success answered, but " + std::to_string(run.run.bytes.size()) +
                                               " of " + std::to_string(whole.size()) + " bytes delivered, or other bytes");
        return;
      }
      c.Expect(IsPrefix(run.run.bytes, whole), at + ": a failed run delivered wrong bytes");
      if (!run.retried) return;
      c.Expect(retryRule, run.retry.result == expected, at + ": the retry answered " + host::FormatResult(run.retry.result));
      c.Expect(lent, run.retry.lending.empty(), at + ", the retry: " + run.retry.lending);
      if (kind == Kind::Export) return;
      if (run.retry.described) {
        c.Expect(retryRule, run.retry.bytes == whole,
                 at + ": the retry started over, but delivered " + std::to_string(run.retry.bytes.size()) + " of " +
                     std::to_string(whole.size()) + " bytes, or other bytes");
      } else {
        // The contract goes on where the failure left the delivery; a failed
        // delivery that starts over is the sound rules'.
        c.Fail(retryRule, at + ": the retry went on without a new description (" +
                              std::to_string(run.run.bytes.size()) + " bytes before the failure, " +
                              std::to_string(run.retry.bytes.size()) + " after it), where a failed delivery starts over");
      }
    };
    const std::string size = large ? "a large file, " : "";
    if (kind != Kind::Export) {
      judge(Plan{Plan::FixedBuffers}, size + "decode buffers that do not grow");
      judge(Plan{Plan::CappedReads, 0, When::Instead, kFileRead}, size + "every file read capped at 3 bytes");
      if (Decodes(kind))
        judge(Plan{Plan::CappedReads, 0, When::Instead, kDecodeRead}, size + "every decode-buffer read capped at 3 bytes");
    }
    if (large) continue;
    for (When when : {When::Instead, When::After})
      for (uint32_t call = 1; call <= first.calls; ++call)
        judge(Plan{Plan::FailCall, call, when},
              "host call " + std::to_string(call) + (when == When::After ? " failed after its work" : " failed"));
    for (const char* read : {kFileRead, kDecodeRead}) {
      const uint32_t reads = read == kFileRead ? first.fileReads : first.decodeReads;
      const std::string what = read == kFileRead ? "file read " : "decode-buffer read ";
      for (uint32_t n = 1; n <= reads; ++n) {
        judge(Plan{Plan::ShortRead, n, When::Instead, read}, what + std::to_string(n) + " cut to 3 bytes");
        // A file read that brings nothing with success is the end of the file.
        if (read == kDecodeRead)
          judge(Plan{Plan::EmptyRead, n, When::Instead, read}, what + std::to_string(n) + " bringing nothing");
        judge(Plan{Plan::EndAfterRead, n, When::After, read},
              what + std::to_string(n) + " answering the end after its work");
      }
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
                    "every host call of imports of every kind failed in turn, before and after its work, file and "
                    "decode-buffer reads cut short and answering the end: each run reported or whole, books "
                    "balanced, lent buffers kept, a retry started over and whole",
                    Imports});
  checks.push_back({"faults.export",
                    "every host call of an export failed in turn, before and after its work: books balanced, the "
                    "retry answers as a clean one",
                    Exports});
}

}  // namespace zel::validate
