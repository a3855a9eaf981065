// The module's own heap: many imports in one process, through each delivery
// form in turn (plain and decoded blocks, the stream plain and decoded, the
// whole file by blocks and as a stream, and the writer), the process's heap
// in use measured after a warm-up and after two spans of each form's
// imports. The host's books see only what the module takes from the host; a
// module that keeps its own allocations on the way of any one form shows
// here, named by its form.
#include "check.h"
#include "heap_in_use.h"
#include "imports.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include "sound_files.h"
#include "validation_host.h"
#include <zel/identifiers.h>

namespace zel::validate {
namespace {

using host::Delivery;

// Growth allowed in a span of imports: the allocators' own rounding and
// caches, far less than a leak of anything on every Push.
constexpr uint64_t kSlack = 256 * 1024;
constexpr int kWarmUp = 4, kSpan = 25;

struct Form {
  const char* name;
  Delivery choice;
  enum Way { Blocks, Stream, Writer } way;
};

constexpr Form kForms[] = {
    {"plain blocks", Delivery::Plain, Form::Blocks},
    {"decoded blocks", Delivery::Decoded, Form::Blocks},
    {"the plain stream", Delivery::Plain, Form::Stream},
    {"the decoded stream", Delivery::Decoded, Form::Stream},
    {"whole-file blocks", Delivery::WholeFile, Form::Blocks},
    {"the whole-file stream", Delivery::WholeFile, Form::Stream},
    {"the writer", Delivery::Plain, Form::Writer},
};

// One import of the file in the form; false, with the check failed, when it
// did not end as a clean one does.
bool Import(CheckContext& c, ValidationHost& v, const SoundFile& file, const Form& form) {
  host::InstanceRef instance = v.NewInstance();
  if (!instance) return false;
  auto source = v.Host().MemoryFile(file.bytes);
  Result r = ErrNoInterface;
  if (form.way == Form::Writer) {
    auto reader = instance->Interface<SoundReader>(IID_SoundReader);
    auto writer = instance->Interface<SoundWriter>(IID_SoundWriter);
    auto target = v.Host().MemoryTarget();
    if (reader && writer && reader->SetSource(source.Get()) == Ok && writer->SetSource(reader.Get()) == Ok)
      r = writer->WriteToTarget(target.Get());
    // The module's own receptor answers a write as any Push answers it.
    if (r == ErrMoreData) r = Ok;
  } else {
    r = (form.way == Form::Blocks ? ThroughBlocks(v, *instance.Get(), source.Get(), form.choice, 4093)
                                  : ThroughStream(v, *instance.Get(), source.Get(), form.choice, 4093))
            .result;
  }
  return c.Expect(RuleNamed("whole-sound"), r == Ok,
                  file.name + ", " + form.name + ": answered " + host::FormatResult(r));
}

void OwnHeap(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const auto files = ValidatorFiles(c.Settings().seed, false);
  bool failed = false;
  auto imports = [&](const Form& form, int rounds) {
    for (int round = 0; round < rounds && !failed; ++round)
      for (const SoundFile& file : files)
        if (!Import(c, v, file, form)) failed = true;
    // What the host keeps of the objects the imports gave back is the
    // host's, not the module's: it goes before each measure.
    v.Host().freed.GiveBack();
  };
  for (const Form& form : kForms) imports(form, kWarmUp);
  if (!HeapInUse()) {
    c.Skip("this platform gives no measure of the heap in use");
    return;
  }
  const size_t each = kSpan * files.size();
  for (const Form& form : kForms) {
    const uint64_t first = HeapInUse().value_or(0);
    imports(form, kSpan);
    const uint64_t second = HeapInUse().value_or(0);
    imports(form, kSpan);
    const uint64_t third = HeapInUse().value_or(0);
    if (failed) return;
    c.Expect(!(second > first + kSlack && third > second + kSlack),
             std::string(form.name) + ": the heap in use grew by " + std::to_string(second - first) + " and then " +
                 std::to_string(third - second) + " bytes in two spans of " + std::to_string(each) + " imports");
    c.Note(std::string(form.name) + ": heap in use " + std::to_string(first) + ", " + std::to_string(second) +
           ", " + std::to_string(third) + " bytes");
  }
  c.Note("two spans of " + std::to_string(each) + " imports a form, after " +
         std::to_string(kWarmUp * files.size()) + " of each to warm up");
  v.Finish("after the imports");
}

}  // namespace

void AddSoakChecks(std::vector<Check>& checks) {
  checks.push_back({"soak.own-heap",
                    "many imports in one process through each delivery form and the writer: the process's heap in "
                    "use does not keep growing over two spans of any form's",
                    OwnHeap, "own-heap"});
}

}  // namespace zel::validate
