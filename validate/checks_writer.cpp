// The writer, the shutdown hook and the codec library's binding.
#include <algorithm>

#include "check.h"
#include "imports.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "sound_files.h"
#include "validation_host.h"

namespace zel::validate {
namespace {

using host::FormatResult;

// A writer and a reader of one new instance.
struct Pair {
  // Members are destroyed in reverse order, so the reader and the writer let go before the
  // instance they came from.
  host::InstanceRef instance;
  host::Ref<SoundWriter> writer;
  host::Ref<SoundReader> reader;
};

// Fills the pair from a new instance, replacing whatever it held, so the same pair can be used
// again for each file. On false the caller must not use the pair, since any of the three may be
// empty.
bool MakePair(CheckContext& c, ValidationHost& v, Pair* p) {
  p->instance = v.NewInstance();
  if (!p->instance) return false;
  p->writer = p->instance->Interface<SoundWriter>(IID_SoundWriter);
  p->reader = p->instance->Interface<SoundReader>(IID_SoundReader);
  return c.Expect(p->writer && p->reader, "no writer or reader");
}

// Release answers the count left after it, so a matched AddRef and Release reads the current count
// and leaves it unchanged. The caller must hold a reference of its own: the object has to be alive
// and not null.
uint32_t Count(Unknown* object) {
  object->AddRef();
  return object->Release();
}

void ReceptorKinds(CheckContext& c) {
  ValidationHost v(c);
  Pair p;
  if (!v.Ready() || !MakePair(c, v, &p)) return;
  uint32_t count = 0;
  Result r = p.writer->CountReceptorKinds(&count);
  c.Expect(r == Ok && count == 1, "CountReceptorKinds gave " + std::to_string(count) + ", " + FormatResult(r));
  Guid kind{};
  r = p.writer->GetReceptorKind(0, &kind);
  c.Expect(r == Ok && kind == IID_SoundReceptor, "GetReceptorKind(0) is not SoundReceptor");
  // A recognisable value is put in first, because a refused index must leave the out-parameter as
  // it was. Index 1 is the first one past the single kind.
  kind = NativeFileFormat;
  r = p.writer->GetReceptorKind(1, &kind);
  c.Expect(r == ErrNotSupported && kind == NativeFileFormat, "GetReceptorKind(1) answered " + FormatResult(r) +
                                                                 " or wrote its out-parameter");
  // Here the rule is the opposite of GetReceptorKind's: the call is refused, yet it must overwrite
  // the 7 with 0.
  uint32_t out = 7;
  r = p.writer->UnsupportedLookup(3, &out);
  c.Expect(r == ErrNotSupported && out == 0, "UnsupportedLookup answered " + FormatResult(r) + ", out " + std::to_string(out));
}

void SetSource(CheckContext& c) {
  ValidationHost v(c);
  Pair p;
  if (!v.Ready() || !MakePair(c, v, &p)) return;
  Result r = p.writer->SetSource(nullptr);
  c.Expect(r == ErrNotSupported, "SetSource(none) answered " + FormatResult(r));
  // The count before the writer knows the reader is the baseline, so the checks below measure only
  // what the writer adds.
  const uint32_t alone = Count(p.reader.Get());
  // Setting the same reader twice must not add up: with a baseline of 1, the count is 2 after the
  // first pass and still 2 after the second.
  for (int pass = 1; pass <= 2; ++pass) {
    r = p.writer->SetSource(p.reader.Get());
    c.Expect(r == Ok, "SetSource(reader) answered " + FormatResult(r));
    c.Expect(Count(p.reader.Get()) == alone + 1, "after SetSource " + std::to_string(pass) + " time(s) the writer holds " +
                                                     std::to_string(Count(p.reader.Get()) - alone) + " references on the reader");
  }
  // The counts that follow hold only if this is a different object from the first reader. Changing
  // the source must bring the first one back to its baseline.
  auto other = p.instance->Interface<SoundReader>(IID_SoundReader);
  r = p.writer->SetSource(other.Get());
  c.Expect(r == Ok && Count(p.reader.Get()) == alone, "SetSource(another reader) kept a reference on the first");
  // This drops the test's only reference to the writer, which should end it. The 1 expected next
  // is the test's own reference, held by other.
  p.writer.Reset();
  c.Expect(Count(other.Get()) == 1, "the writer's end left a reference on its reader");
}

void Properties(CheckContext& c) {
  ValidationHost v(c);
  Pair p;
  if (!v.Ready() || !MakePair(c, v, &p)) return;
  // All four are held at once because the checks compare addresses: a dictionary already freed
  // could lend its address to the next one and look like the same object.
  host::Ref<Dictionary> first, second, fresh1, fresh2;
  c.Expect(p.writer->GetProperties(first.Put()) == Ok && p.writer->GetProperties(second.Put()) == Ok && first &&
               first.Get() == second.Get(),
           "GetProperties twice did not hand out the same dictionary");
  c.Expect(p.writer->GetDefaultProperties(fresh1.Put()) == Ok && p.writer->GetDefaultProperties(fresh2.Put()) == Ok &&
               fresh1 && fresh2 && fresh1.Get() != fresh2.Get() && fresh1.Get() != first.Get(),
           "GetDefaultProperties did not hand out a new dictionary each time");
  Result r = p.writer->SetProperties(fresh1.Get());
  c.Expect(r == Ok, "SetProperties answered " + FormatResult(r));
  host::Ref<Dictionary> now;
  p.writer->GetProperties(now.Put());
  c.Expect(now.Get() == fresh1.Get(), "after SetProperties(D), GetProperties does not hand out D");
  // The contract leaves the answer open; the sound rules want ErrNotSupported
  // and the properties kept.
  r = p.writer->SetProperties(nullptr);
  // Emptied before it is filled again, so that a GetProperties that hands out nothing shows as a
  // difference and not as the dictionary left from the call before.
  now.Reset();
  p.writer->GetProperties(now.Put());
  c.Expect(RuleNamed("writer-no-argument"), now.Get() == fresh1.Get(),
           "SetProperties(none) answered " + FormatResult(r) + " and dropped the properties");
  c.Expect(RuleNamed("writer-no-argument"), r == ErrNotSupported,
           "SetProperties(none) answered " + FormatResult(r) + ", not ErrNotSupported");
  // The test gives up every dictionary, and then the pair, before Finish, so that none of its own
  // references is still held at that point.
  now.Reset();
  first.Reset();
  second.Reset();
  fresh1.Reset();
  fresh2.Reset();
  p = Pair{};
  v.Finish("after the writer's properties");
}

void Estimate(CheckContext& c) {
  ValidationHost v(c);
  Pair p;
  if (!v.Ready() || !MakePair(c, v, &p)) return;
  // The 5 shows whether a refused call writes: it must still be there without a source, and be
  // replaced by 0xFFFFFFFF with one.
  uint32_t estimate = 5;
  c.Next("GetEstimate without a source");
  Result r = p.writer->GetEstimate(&estimate);
  c.Expect(r == ErrNotSupported && estimate == 5, "GetEstimate without a source answered " + FormatResult(r) +
                                                      " or wrote " + std::to_string(estimate));
  // The reader has been given no file. A reader alone is enough of a source for the estimate to be
  // answered.
  p.writer->SetSource(p.reader.Get());
  c.Next("GetEstimate with a source");
  r = p.writer->GetEstimate(&estimate);
  c.Expect(r == Ok && estimate == 0xFFFFFFFF, "GetEstimate with a source answered " + FormatResult(r) + ", " +
                                                  std::to_string(estimate));
}

void WriteToTarget(CheckContext& c) {
  ValidationHost v(c);
  Pair p;
  if (!v.Ready() || !MakePair(c, v, &p)) return;
  auto target = v.Host().MemoryTarget();
  // Without a source the contract leaves the answer open; the sound rules
  // want ErrNotSupported, and nothing written.
  Result r = p.writer->WriteToTarget(target.Get());
  c.Expect(RuleNamed("writer-no-argument"), target->Bytes().empty(),
           "WriteToTarget without a source answered " + FormatResult(r) + " and wrote " +
               std::to_string(target->Bytes().size()) + " bytes");
  c.Expect(RuleNamed("writer-no-argument"), r == ErrNotSupported,
           "WriteToTarget without a source answered " + FormatResult(r) + ", not ErrNotSupported");
  const auto files = ValidatorFiles(c.Settings().seed);
  for (const SoundFile& file : files) {
    // A reader and writer of their own for each file.
    if (!MakePair(c, v, &p)) return;
    auto source = v.Host().MemoryFile(file.bytes);
    p.reader->SetSource(source.Get());
    p.writer->SetSource(p.reader.Get());
    auto out = v.Host().MemoryTarget();
    host::Host& host = v.Host();
    // The journal runs only around WriteToTarget, after both SetSource calls, so what it holds
    // belongs to the write alone and not to the preparation or to the previous file.
    host.journal.Clear();
    host.journal.Start();
    r = p.writer->WriteToTarget(out.Get());
    host.journal.Stop();
    const auto opens = host.journal.Matching({"HostStream.Open("});
    const auto flushes = host.journal.Matching({"HostStream.Flush("});
    const auto closes = host.journal.Matching({"HostStream.Close("});
    const auto pushed = host.journal.Matching({"FileService.OpenWriteStream("});
    const std::string at = file.name + ": ";
    // ErrMoreData is accepted too, as the answer of the single Push behind the write; the flush
    // check below then depends on which of the two came back.
    c.Expect(r == Ok || r == ErrMoreData, at + "WriteToTarget answered " + FormatResult(r));
    c.Expect(pushed.size() == 1, at + "the target was opened " + std::to_string(pushed.size()) + " times");
    // The list may hold opens with other arguments. Only lines equal to this whole text are
    // counted, and there must be exactly one.
    c.Expect(std::count(opens.begin(), opens.end(), "HostStream.Open(2,0)") == 1,
             at + "the target stream was not opened (2,0) once");
    // A flush marks a finished write: Ok requires exactly one, while ErrMoreData or any other
    // answer requires none.
    c.Expect(flushes.size() == (r == Ok ? 1u : 0u), at + std::to_string(flushes.size()) + " flushes after " + FormatResult(r));
    c.Expect(!closes.empty(), at + "the target stream was never closed");
    c.Expect(out->Bytes().empty(), at + "the module wrote " + std::to_string(out->Bytes().size()) + " bytes itself");
  }
  target.Reset();
  p = Pair{};
  v.Finish("after the writes");
}

void ShutdownHook(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  host::Host& host = v.Host();
  const auto files = ValidatorFiles(c.Settings().seed);
  // Each binding of the codec library asks the host for the module's file.
  auto bindings = [&] { return host.faults.Calls("HostModuleInfo.GetHostModule"); };
  // Every call goes through a new instance, so the hook has to act on what the module's instances
  // share, not on the state of one. Without an instance or a hook the answer becomes
  // ErrNoInterface and the check fails, with nothing dereferenced.
  auto shutdown = [&](const std::string& when) {
    host::InstanceRef instance = v.NewInstance();
    auto hook = instance ? instance->Interface<ModuleShutdown>(IID_ModuleShutdown) : host::Ref<ModuleShutdown>();
    const Result r = hook ? hook->Shutdown() : ErrNoInterface;
    c.Expect(r == Ok, "Shutdown " + when + " answered " + FormatResult(r));
  };
  // Each import uses an instance of its own and asks for decoded sound, the form for which the
  // codec library is needed. The binding must therefore outlive the instance that caused it.
  auto import = [&] {
    host::InstanceRef instance = v.NewInstance();
    auto source = host.MemoryFile(files.at(0).bytes);
    const Delivered d = ThroughBlocks(v, *instance.Get(), source.Get(), host::Delivery::Decoded, 65536);
    c.Expect(d.result == Ok, "an import answered " + FormatResult(d.result));
  };
  // The binding counts below are running totals from here on, not counts for each step: 0 after
  // the first Shutdown, 1 after two imports, 2 after the last import.
  host.faults.Clear();
  shutdown("before anything was imported");
  c.Expect(bindings() == 0, "Shutdown with nothing bound bound the codec library");
  import();
  import();
  c.Expect(bindings() == 1, std::to_string(bindings()) + " bindings for two imports, not 1");
  shutdown("after two imports");
  // Nothing is bound any more at this point, and Shutdown must still answer Ok.
  shutdown("a second time");
  import();
  // The total goes from 1 to 2 only if Shutdown really let the library go; had the old binding
  // been kept, this import would have left it at 1.
  c.Expect(bindings() == 2, "an import after Shutdown did not bind the codec library again");
  // The validator's own end shuts down once more and counts what is left.
}

}  // namespace

// These entries name no rule as a fourth field. Where a finding belongs to a particular rule, as
// with writer-no-argument, the check passes that rule to Expect itself.
void AddWriterChecks(std::vector<Check>& checks) {
  checks.push_back({"writer.receptor-kinds", "the writer offers SoundReceptor alone; its lookup is unsupported",
                    ReceptorKinds});
  checks.push_back({"writer.set-source",
                    "SetSource refuses none, keeps one reference on its reader however often it is set, and gives "
                    "it back",
                    SetSource});
  checks.push_back({"writer.properties",
                    "GetProperties hands out the writer's own, SetProperties replaces them (none is refused with "
                    "ErrNotSupported and keeps them), GetDefaultProperties a new one each time",
                    Properties});
  checks.push_back({"writer.estimate", "GetEstimate: unsupported without a source, 0xFFFFFFFF with one", Estimate});
  checks.push_back({"writer.write-to-target",
                    "WriteToTarget opens the target (2,0), pushes the reader, flushes only on success, closes, "
                    "writes no byte itself",
                    WriteToTarget});
  checks.push_back({"writer.shutdown",
                    "the codec library is bound once on first use, unbound by Shutdown (twice is harmless) and "
                    "bound again after",
                    ShutdownHook});
}

}  // namespace zel::validate
