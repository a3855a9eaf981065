// A seeded run of mutated files through whole imports of every kind; the
// seed replays it. Each import must end and give back everything it took.
#include <chrono>
#include <cstddef>
#include <random>

#include "call_budget.h"
#include "check.h"
#include "imports.h"
#include "platform/host/file_source.h"
#include "sound_files.h"
#include "validation_host.h"

namespace zel::validate {
namespace {

using host::Delivery;

// The file with a few edits, and the edits in words.
std::vector<uint8_t> Mutated(const std::vector<uint8_t>& file, std::mt19937& random, std::string* edits_done) {
  std::vector<uint8_t> bytes = file;
  auto said = [&](const std::string& edit) { *edits_done += (edits_done->empty() ? "" : ", ") + edit; };
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    // One draw after the other: within one expression their order would be
    // the compiler's, and a seed would replay another run in another build.
    const bool nearStart = random() % 2 != 0;
    const size_t at = random() % std::min<size_t>(bytes.size(), nearStart ? 64 : bytes.size());
    switch (random() % 5) {
      case 0:
        bytes[at] = static_cast<uint8_t>(random());
        said("byte " + std::to_string(at) + " set to " + std::to_string(bytes[at]));
        break;
      case 1: {
        const unsigned bit = random() % 8;
        bytes[at] ^= static_cast<uint8_t>(1u << bit);
        said("bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped");
        break;
      }
      case 2:
        bytes.resize(at);
        said("cut at " + std::to_string(at));
        break;
      case 3: {
        // A 32-bit field set to an edge value.
        static const uint32_t kEdges[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFF8, 18, 256};
        const uint32_t v = kEdges[random() % 8];
        for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        said("bytes " + std::to_string(at) + " on set to " + std::to_string(v));
        break;
      }
      default: {
        const auto b = static_cast<uint8_t>(random());
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), b);
        said("byte " + std::to_string(b) + " inserted at " + std::to_string(at));
        break;
      }
    }
  }
  return bytes;
}

void MutatedFiles(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const auto files = ValidatorFiles(c.Settings().seed, false);
  std::mt19937 random(c.Settings().seed);
  const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(c.Settings().fuzzSeconds);
  uint32_t runs = 0;
  while (std::chrono::steady_clock::now() < stop && !c.Failed()) {
    const SoundFile& file = files[random() % files.size()];
    std::string edits;
    const std::vector<uint8_t> bytes = Mutated(file.bytes, random, &edits);
    const uint32_t size = 1 + random() % 5000;
    static const char* const kKinds[] = {"decoded blocks", "plain blocks", "a decoded stream from an anchor",
                                         "the whole file as a stream"};
    const std::string what = "run " + std::to_string(runs + 1) + " of seed " + std::to_string(c.Settings().seed) +
                             ": " + kKinds[runs % 4] + " of " + file.name + " (" + edits + "), " +
                             std::to_string(size) + "-byte buffers";
    c.Next(what);
    // A file of these sizes is delivered in fewer pushes by far; a delivery
    // that goes on past them never ends.
    const size_t pushLimit = 4 * bytes.size() + 100;
    Delivered d;
    {
      host::InstanceRef instance = v.NewInstance();
      if (!instance) return;
      auto source = v.Host().MemoryFile(bytes);
      LimitCalls(v.Host().faults, bytes.size());
      switch (runs % 4) {
        case 0: d = ThroughBlocks(v, *instance.Get(), source.Get(), Delivery::Decoded, size, pushLimit); break;
        case 1: d = ThroughBlocks(v, *instance.Get(), source.Get(), Delivery::Plain, size, pushLimit); break;
        case 2: d = ThroughStream(v, *instance.Get(), source.Get(), Delivery::Decoded, size, 0.01 * (random() % 50)); break;
        default: d = ThroughStream(v, *instance.Get(), source.Get(), Delivery::WholeFile, size); break;
      }
    }
    ++runs;
    // An import that never ends inside its header step walks in a circle,
    // which only a chunk size that wraps makes.
    if (Spent(v.Host().faults))
      c.Fail(d.negotiation.negotiated ? RuleNamed("ends") : RuleNamed("wrapping-sizes"),
             what + ": more than " + std::to_string(CallBudget(bytes.size())) +
                 " host calls, the import goes round without end");
    if (d.result == ErrMoreData)
      c.Fail(what + ": the delivery did not end after " + std::to_string(d.pushes) + " pushes");
    if (!v.Host().books.Balanced())
      c.Fail(RuleNamed("given-back"), what + ": did not give everything back: " + v.Host().books.Report());
  }
  v.Finish("after the mutated files");
  c.Note(std::to_string(runs) + " runs of mutated files, seed " + std::to_string(c.Settings().seed));
}

}  // namespace

void AddFuzzChecks(std::vector<Check>& checks) {
  checks.push_back({"fuzz.mutated-files",
                    "seeded mutations of the validator's files through whole imports (--fuzz SECONDS, replayed "
                    "by --seed): every import ends, block deliveries within four pushes a byte, and gives "
                    "everything back",
                    MutatedFiles});
}

}  // namespace zel::validate
