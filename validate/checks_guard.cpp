// The lent buffers: guard bytes on both sides of every buffer a block
// receptor lends; a module that writes outside it, or hands back a buffer it
// was not lent, fails.
#include "check.h"
#include "imports.h"
#include "platform/host/file_source.h"
#include "sound_files.h"
#include "validation_host.h"

namespace zel::validate {
namespace {

using host::Delivery;

void LentBuffers(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  // The validator's small files hold every codec and layout; the samples and
  // the large files add only length here.
  for (const SoundFile& file : ValidatorFiles(c.Settings().seed, false))
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded, Delivery::WholeFile}) {
      const auto hint = static_cast<uint32_t>(choice == Delivery::WholeFile ? file.bytes.size() : file.wave.data.size());
      for (uint32_t size : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 333u, 4096u, hint - 1, hint, hint + 1, 3 * hint}) {
        if (size == 0) continue;
        host::InstanceRef instance = v.NewInstance();
        if (!instance) return;
        auto source = v.Host().MemoryFile(file.bytes);
        const Delivered d = ThroughBlocks(v, *instance.Get(), source.Get(), choice, size);
        const std::string at = file.name + ", " + ChoiceName(choice) + ", buffers of " + std::to_string(size);
        c.Expect(d.guardDamage.empty(), at + ": " + d.guardDamage);
        c.Expect(d.misuse.empty(), at + ": " + d.misuse);
      }
    }
  v.Finish("after the guarded deliveries");
}

}  // namespace

void AddGuardChecks(std::vector<Check>& checks) {
  checks.push_back({"guard.lent-buffers",
                    "no byte is written outside a lent buffer, and every buffer comes back once, as lent",
                    LentBuffers});
}

}  // namespace zel::validate
