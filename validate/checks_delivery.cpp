// Delivery: plain, decoded and whole file through both receptor kinds in
// many buffer sizes, compared byte for byte with the codec library's own
// decode and the file's data; both kinds alike; anchors; the end of the data
// and a new delivery after it.
#include <algorithm>
#include <random>
#include <set>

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

using host::Delivery;
using host::FormatResult;

enum class Receptor { Block, Stream };

Bytes Reference(const SoundFile& file, Delivery choice) {
  if (choice == Delivery::Decoded) return LibraryDecode(file);
  if (choice == Delivery::WholeFile) return file.bytes;
  return HostForm(file);
}

// The least buffer that holds one unit of the delivery: a 16-bit sample of
// plain data, one codec block of decoded data, a byte otherwise.
uint32_t Unit(const SoundFile& file, Delivery choice) {
  if (choice == Delivery::Decoded) return codec::BlockSize(*file.entry);
  if (choice == Delivery::Plain && file.wave.format.bitsPerSample != 8) return 2;
  return 1;
}

uint32_t SizeHint(const SoundFile& file, Delivery choice) {
  return choice == Delivery::WholeFile ? static_cast<uint32_t>(file.bytes.size())
                                       : static_cast<uint32_t>(file.wave.data.size());
}

// 1, the unit and one less, small primes, the size hint and its
// neighbours, large, and seeded random sizes.
std::vector<uint32_t> Sizes(const SoundFile& file, Delivery choice, uint32_t seed) {
  const uint32_t unit = Unit(file, choice), hint = SizeHint(file, choice);
  std::set<uint32_t> sizes = {1, unit, unit + 1, 2, 3, 5, 7, 11, 13, 4093, hint - 1, hint, hint + 1, 1u << 20};
  if (unit > 1) sizes.insert(unit - 1);
  std::mt19937 random(seed ^ hint);
  for (int i = 0; i < 3; ++i) sizes.insert(1 + random() % 70000);
  // Decoded sound of a codec that expands its bytes outgrows the size hint:
  // somewhere just above the hint a block comes out at exactly the hint with
  // sound still to come.
  if (choice == Delivery::Decoded && file.entry->expansion > 1 && hint <= 20000)
    for (uint32_t size = hint + 1; size <= hint + hint / 8; ++size) sizes.insert(size);
  // A large file is for sound past the decode buffer: sizes around a unit
  // are the small files' to try; here the decode buffer's own and large ones.
  if (file.large)
    sizes = {4093, hint - 1, hint, hint + 1, 1u << 20, kDecodeBuffer - 1, kDecodeBuffer, kDecodeBuffer + 1,
             3 * kDecodeBuffer, 4096 + static_cast<uint32_t>(random() % 70000)};
  sizes.erase(0);
  return {sizes.begin(), sizes.end()};
}

// Either the whole sound, or (only where a buffer cannot hold one unit) a
// failure with no wrong byte delivered. Never success with sound missing.
void Judge(CheckContext& c, const std::string& at, const Delivered& d, const Bytes& expected, uint32_t size,
           uint32_t unit, uint32_t remainingAtStart) {
  if (d.result != Ok) {
    const bool tooSmall = size < unit && remainingAtStart >= unit;
    c.Expect(tooSmall, at + ": answered " + FormatResult(d.result) + " after " + std::to_string(d.bytes.size()) +
                           " of " + std::to_string(expected.size()) + " bytes");
    c.Expect(d.bytes.size() <= expected.size() && std::equal(d.bytes.begin(), d.bytes.end(), expected.begin()),
             at + ": a failed delivery delivered wrong bytes");
    return;
  }
  const std::string wrong = Difference(d.bytes, expected);
  // Success where a buffer cannot hold one unit is the unit rule's finding.
  const bool tooSmall = size < unit && remainingAtStart >= unit;
  c.Expect(tooSmall ? RuleNamed("unit-too-small") : RuleNamed("whole-sound"), wrong.empty(), at + ": " + wrong);
  for (uint32_t count : d.counts)
    if (!c.Expect(count <= size, at + ": a block of " + std::to_string(count) + " bytes")) break;
}

// A decoded Read fills at least nine tenths of its count unless the data
// ends, or what is left of the count is less than a codec block, which no
// decode step serves: every read but the last that brought sound.
void JudgeFill(CheckContext& c, const std::string& at, const Delivered& d, uint32_t size, uint32_t block) {
  size_t last = d.counts.size();
  while (last > 0 && d.counts[last - 1] == 0) --last;
  for (size_t i = 0; i + 1 < last; ++i)
    if (!c.Expect(RuleNamed("fill"), uint64_t{d.counts[i]} * 10 >= uint64_t{size} * 9 || size - d.counts[i] < block,
                  at + ": read " + std::to_string(i + 1) + " brought " + std::to_string(d.counts[i]) + " of " +
                      std::to_string(size) + " bytes with sound still to come"))
      break;
}

void Sweep(CheckContext& c, Delivery choice, Receptor kind) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : FilesToImport(c)) {
    const Bytes expected = Reference(file, choice);
    const uint32_t unit = Unit(file, choice);
    const uint32_t remaining = choice == Delivery::WholeFile ? static_cast<uint32_t>(file.bytes.size())
                                                             : static_cast<uint32_t>(file.wave.data.size());
    for (uint32_t size : Sizes(file, choice, c.Settings().seed)) {
      host::InstanceRef instance = v.NewInstance();
      if (!instance) return;
      auto source = v.Host().MemoryFile(file.bytes);
      const Delivered d = kind == Receptor::Block ? ThroughBlocks(v, *instance.Get(), source.Get(), choice, size)
                                                  : ThroughStream(v, *instance.Get(), source.Get(), choice, size);
      const std::string at = file.name + ", " + (kind == Receptor::Block ? "buffers of " : "reads of ") +
                             std::to_string(size) + " bytes";
      Judge(c, at, d, expected, size, unit, remaining);
      if (choice == Delivery::Decoded && d.result == Ok) JudgeFill(c, at, d, size, unit);
      if (kind == Receptor::Stream && d.result == Ok)
        c.Expect(d.lastRead == ErrEndOfData, at + ": the reading ended with " + FormatResult(d.lastRead));
    }
  }
  v.Finish("after the deliveries");
}

void ReceptorsAgree(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : FilesToImport(c))
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded, Delivery::WholeFile})
      for (uint32_t size : {4096u, 65536u}) {
        host::InstanceRef instance = v.NewInstance();
        if (!instance) return;
        auto source = v.Host().MemoryFile(file.bytes);
        const Delivered blocks = ThroughBlocks(v, *instance.Get(), source.Get(), choice, size);
        const Delivered stream = ThroughStream(v, *instance.Get(), source.Get(), choice, size);
        const std::string at = file.name + ", " + ChoiceName(choice) + ", " + std::to_string(size) + " bytes";
        c.Expect(blocks.result == Ok && stream.result == Ok,
                 at + ": answered " + FormatResult(blocks.result) + " and " + FormatResult(stream.result));
        const std::string wrong = Difference(blocks.bytes, stream.bytes);
        c.Expect(wrong.empty(), at + ": block delivery against stream reading: " + wrong);
      }
  v.Finish("after the deliveries");
}

void Anchors(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : FilesToImport(c)) {
    const Bytes decoded = LibraryDecode(file);
    const auto& f = file.wave.format;
    const uint32_t bytesPerFrame = f.channels * f.bitsPerSample / 8;
    const uint32_t frames = bytesPerFrame == 0 ? 0 : static_cast<uint32_t>(file.wave.data.size() / bytesPerFrame);
    // Decoded sound of a frame-addressable file from frame n; a file whose
    // frames have no size in bytes lands at the start of the data.
    auto from = [&](uint64_t frame) {
      if (bytesPerFrame == 0) return decoded;
      const size_t at = std::min<size_t>(decoded.size(), frame * f.channels * 2);
      return Bytes(decoded.begin() + at, decoded.end());
    };
    struct Start {
      std::string what;
      std::optional<double> time;
      std::optional<int32_t> frame;
      uint64_t expectedFrame;
    };
    std::vector<Start> starts = {{"frame 0", {}, 0, 0}, {"frame 1", {}, 1, 1}};
    if (frames > 2) {
      starts.push_back({"frame " + std::to_string(frames / 3), {}, static_cast<int32_t>(frames / 3), frames / 3});
      starts.push_back({"the last frame", {}, static_cast<int32_t>(frames - 1), frames - 1});
    }
    // Half a frame in, so that rate times time truncates to the frame
    // whatever the precision of the arithmetic.
    const uint64_t timeFrame = frames / 3;
    const double seconds = (timeFrame + 0.5) / f.sampleRate;
    starts.push_back({"time " + std::to_string(seconds) + " s", seconds, {}, timeFrame});
    starts.push_back({"time 0 s", 0.0, {}, 0});
    for (const Start& s : starts) {
      host::InstanceRef instance = v.NewInstance();
      if (!instance) return;
      auto source = v.Host().MemoryFile(file.bytes);
      const Delivered d = ThroughStream(v, *instance.Get(), source.Get(), Delivery::Decoded, 4096, s.time, s.frame);
      const std::string at = file.name + " from " + s.what;
      if (!c.Expect(d.result == Ok, at + ": answered " + FormatResult(d.result))) continue;
      const std::string wrong = Difference(d.bytes, from(s.expectedFrame));
      c.Expect(wrong.empty(), at + ": " + wrong);
    }
  }
  v.Finish("after the anchored deliveries");
}

// The delivery ends with the block that reaches the end of the data, answered
// 0, every Push before it ErrMoreData; no empty block is handed back where the
// data remained, none after the end.
void EndOfData(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : FilesToImport(c))
    for (Delivery choice : {Delivery::Plain, Delivery::WholeFile}) {
      const Bytes expected = Reference(file, choice);
      const uint32_t total = SizeHint(file, choice), unit = Unit(file, choice);
      // Buffers that divide the delivery into whole units exactly.
      for (uint32_t parts : {1u, 4u, 7u}) {
        const uint32_t buffer = total / parts;
        if (total % parts != 0 || buffer % unit != 0 || buffer < unit) continue;
        host::InstanceRef instance = v.NewInstance();
        if (!instance) return;
        auto source = v.Host().MemoryFile(file.bytes);
        const Delivered d = ThroughBlocks(v, *instance.Get(), source.Get(), choice, buffer);
        const std::string at = file.name + ", " + ChoiceName(choice) + ", " + std::to_string(parts) + " buffers of " +
                               std::to_string(buffer) + " bytes";
        c.Expect(d.result == Ok, at + ": answered " + FormatResult(d.result));
        c.Expect(d.pushes == parts, at + ": " + std::to_string(d.pushes) + " pushes, not " + std::to_string(parts));
        c.Expect(d.bytes.size() == expected.size(), at + ": " + std::to_string(d.bytes.size()) + " bytes, not " +
                                                        std::to_string(expected.size()));
      }
    }
  v.Finish("after the deliveries");
}

void NewDeliveryAfterEnd(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : FilesToImport(c))
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded, Delivery::WholeFile}) {
      host::InstanceRef instance = v.NewInstance();
      if (!instance) return;
      auto reader = instance->Interface<SoundReader>(IID_SoundReader);
      auto source = v.Host().MemoryFile(file.bytes);
      if (!c.Expect(reader && reader->SetSource(source.Get()) == Ok, "no reader")) return;
      // Blocks, blocks again, the stream, the stream again, blocks after it:
      // each gives the first one's sound again (whether that is right is the
      // sweeps' to judge), whatever a stateful decoder went through before.
      Bytes expected;
      bool firstWhole = true;
      for (int round = 1; round <= 5; ++round) {
        const bool stream = round == 3 || round == 4;
        const Delivered d = stream ? PushStream(v, reader.Get(), choice, 3000)
                                   : PushBlocks(v, reader.Get(), choice, 3000);
        const std::string at = file.name + ", " + ChoiceName(choice) + ", delivery " + std::to_string(round) +
                               (stream ? " (stream)" : " (blocks)");
        c.Expect(d.result == Ok, at + ": answered " + FormatResult(d.result));
        if (round == 1) {
          expected = d.bytes;
          firstWhole = expected == Reference(file, choice);
          c.Expect(!expected.empty(), at + ": no sound");
          continue;
        }
        const std::string wrong = Difference(d.bytes, expected);
        // A first delivery that is itself not the sound makes every later
        // one differ: that is the whole sound's finding, not a restart's.
        c.Expect(firstWhole ? RuleNamed("restart") : RuleNamed("whole-sound"), wrong.empty(),
                 at + ", against the first: " + wrong);
      }
    }
  v.Finish("after the deliveries");
}

template <Delivery D, Receptor R>
void SweepOf(CheckContext& c) {
  Sweep(c, D, R);
}

}  // namespace

void AddDeliveryChecks(std::vector<Check>& checks) {
  struct Kind {
    const char* name;
    const char* reference;
    CheckBody block, stream;
  } kinds[] = {
      {"plain", "the file's data in the host's form", SweepOf<Delivery::Plain, Receptor::Block>,
       SweepOf<Delivery::Plain, Receptor::Stream>},
      {"decoded", "the codec library's own decode", SweepOf<Delivery::Decoded, Receptor::Block>,
       SweepOf<Delivery::Decoded, Receptor::Stream>},
      {"whole-file", "the file's bytes", SweepOf<Delivery::WholeFile, Receptor::Block>,
       SweepOf<Delivery::WholeFile, Receptor::Stream>},
  };
  for (const Kind& k : kinds) {
    checks.push_back({std::string("delivery.") + k.name + ".block.buffer-sizes",
                      std::string("block delivery in buffers of 1, the unit and one less, primes, the size hint, "
                                  "large and random sizes gives ") +
                          k.reference + ", or fails where no unit fits",
                      k.block});
    checks.push_back({std::string("delivery.") + k.name + ".stream.read-sizes",
                      std::string("a stream receptor reading in the same sizes gets ") + k.reference, k.stream});
  }
  checks.push_back({"delivery.receptors-agree", "block delivery and stream reading give the same sound, every kind",
                    ReceptorsAgree});
  checks.push_back({"delivery.anchors", "decoded sound read from time and frame anchors starts where they point",
                    Anchors});
  checks.push_back({"delivery.end-of-data",
                    "buffers that divide the data into whole units: the block that reaches the end ends the delivery with 0, no Push before it does",
                    EndOfData});
  checks.push_back({"delivery.new-after-end",
                    "after the end of a delivery, the same reader delivers the whole sound again, by blocks and as a stream, in any order",
                    NewDeliveryAfterEnd});
}

}  // namespace zel::validate
