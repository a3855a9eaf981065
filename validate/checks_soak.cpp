// The module's own heap: many imports in one process, the process's heap in
// use measured after a warm-up and after two spans of imports. The host's
// books see only what the module takes from the host; a module that keeps
// its own allocations on every Push shows here.
#include "check.h"
#include "heap_in_use.h"
#include "imports.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include "sound_files.h"
#include "validation_host.h"

namespace zel::validate {
namespace {

using host::Delivery;

// Growth allowed in a span of imports: the allocators' own rounding and
// caches, far less than a leak of anything on every Push.
constexpr uint64_t kSlack = 256 * 1024;
constexpr int kWarmUp = 10, kSpan = 25;

void OwnHeap(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const auto files = ValidatorFiles(c.Settings().seed, false);
  bool failed = false;
  auto imports = [&](int rounds) {
    for (int round = 0; round < rounds && !failed; ++round)
      for (const SoundFile& file : files)
        for (Delivery choice : {Delivery::Plain, Delivery::Decoded}) {
          host::InstanceRef instance = v.NewInstance();
          if (!instance) {
            failed = true;
            return;
          }
          auto source = v.Host().MemoryFile(file.bytes);
          const Delivered blocks = ThroughBlocks(v, *instance.Get(), source.Get(), choice, 4093);
          const Delivered stream = ThroughStream(v, *instance.Get(), source.Get(), choice, 4093);
          if (!c.Expect(RuleNamed("whole-sound"), blocks.result == Ok && stream.result == Ok,
                        file.name + ", " + ChoiceName(choice) + ": answered " + host::FormatResult(blocks.result) +
                            " and " + host::FormatResult(stream.result)))
            failed = true;
        }
    // What the host keeps of the objects the imports gave back is the
    // host's, not the module's: it goes before each measure.
    v.Host().freed.GiveBack();
  };
  imports(kWarmUp);
  const auto first = HeapInUse();
  if (!first) {
    c.Skip("this platform gives no measure of the heap in use");
    return;
  }
  imports(kSpan);
  const uint64_t second = HeapInUse().value_or(0);
  imports(kSpan);
  const uint64_t third = HeapInUse().value_or(0);
  if (failed) return;
  const size_t each = kSpan * files.size() * 2;
  c.Expect(!(second > *first + kSlack && third > second + kSlack),
           "the heap in use grew by " + std::to_string(second - *first) + " and then " +
               std::to_string(third - second) + " bytes in two spans of " + std::to_string(each) +
               " imports (each by blocks and as a stream)");
  c.Note("heap in use " + std::to_string(*first) + ", " + std::to_string(second) + ", " + std::to_string(third) +
         " bytes after " + std::to_string(kWarmUp * files.size() * 2) + ", then two spans of " +
         std::to_string(each) + " imports");
  v.Finish("after the imports");
}

}  // namespace

void AddSoakChecks(std::vector<Check>& checks) {
  checks.push_back({"soak.own-heap",
                    "many imports in one process: the process's heap in use does not keep growing over two spans "
                    "of them",
                    OwnHeap, "own-heap"});
}

}  // namespace zel::validate
