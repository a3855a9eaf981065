// The stream read again: to its end, then its anchor, back to the start by
// frame and by time, to a later frame or time, read again each time, and
// closed; and two readers pushed in turn.
#include <cmath>
#include <cstddef>
#include <optional>

#include "check.h"
#include "guarded_receptor.h"
#include "imports.h"
#include "platform/host/dictionary.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include "scripted_receptor.h"
#include "sound_files.h"
#include "validation_host.h"
#include <zel/identifiers.h>

namespace zel::validate {
namespace {

using host::Delivery;
using host::FormatResult;

// An anchor of the host's: a time, or a frame.
Result GoTo(host::Host& host, SoundStream* stream, std::optional<double> seconds, std::optional<int32_t> frame) {
  auto anchor = host::Ref<host::DictionaryObject>::Adopt(new host::DictionaryObject(host));
  Result r = seconds ? anchor->Put(kTypeFloat64, &*seconds, 8, "Anchor_TimeStart")
                     : anchor->Put(kTypeInt32, &*frame, 4, "Anchor_FrameStart");
  if (r == Ok) r = stream->GoToAnchor(anchor.Get());
  return r;
}

// The anchor's time, or nothing.
std::optional<double> AnchorTime(SoundStream* stream, Result* r) {
  host::Ref<Dictionary> anchor;
  *r = stream->GetAnchor(anchor.Put());
  if (*r != Ok || !anchor) return std::nullopt;
  double seconds = 0;
  if (anchor->Get(kTypeFloat64, &seconds, 8, "Anchor_TimeStart") != Ok) return std::nullopt;
  return seconds;
}

// Back to the start, or (later) to a later frame and time.
void AfterReading(CheckContext& c, bool later) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const Rule& restart = RuleNamed("restart");
  const Rule& anchors = RuleNamed("anchors");
  for (const SoundFile& file : FilesToImport(c))
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded}) {
      const auto& f = file.wave.format;
      const Bytes whole = choice == Delivery::Decoded ? LibraryDecode(file) : HostForm(file);
      const uint32_t bytesPerFrame = f.channels * f.bitsPerSample / 8;
      const uint32_t outPerFrame = choice == Delivery::Decoded ? 2u * f.channels : bytesPerFrame;
      // Frames as the codec library decodes them, which a codec without a
      // frame size in bytes has too.
      const auto frames = static_cast<uint32_t>(LibraryDecode(file).size() / (2u * f.channels));
      const std::string base = file.name + ", " + ChoiceName(choice);
      // From a frame: the tail of the whole sound; where frames have no size
      // in bytes, every anchor lands at the start.
      auto from = [&](uint64_t frame) {
        if (bytesPerFrame == 0) return whole;
        const size_t at = std::min<size_t>(whole.size(), frame * outPerFrame);
        return Bytes(whole.begin() + static_cast<std::ptrdiff_t>(at), whole.end());
      };
      const uint32_t readSize = file.large ? 40000 : 3001;
      host::Host& host = v.Host();
      auto script = [&](SoundStream* stream) -> Result {
        Bytes first;
        Result r = ReadToEnd(stream, readSize, &first);
        if (!c.Expect(r == Ok, base + ", the first reading answered " + FormatResult(r))) return Ok;
        const std::string wrong = Difference(first, whole);
        // A first reading that is wrong is the whole sound's finding, and so
        // is every reading after an anchor that follows from it.
        const bool firstWrong = !wrong.empty();
        c.Expect(RuleNamed("whole-sound"), !firstWrong, base + ", the first reading: " + wrong);
        // GetAnchor after the reading: the file position at the end of the
        // data, in whole seconds of AvgBytesPerSec.
        const std::optional<double> at = AnchorTime(stream, &r);
        const Rule& times = RuleNamed("anchor-time");
        if (f.avgBytesPerSec != 0 && c.Expect(times, at.has_value(), base + ", GetAnchor after reading answered " + FormatResult(r))) {
          const auto end = static_cast<uint32_t>(file.dataPosition + file.wave.data.size());
          const auto expected = static_cast<double>(end / f.avgBytesPerSec);
          c.Expect(times, *at == expected, base + ", GetAnchor after reading: " + std::to_string(*at) + " s, not " +
                                                 std::to_string(expected));
        }
        struct Again {
          std::string what;
          std::optional<double> seconds;
          std::optional<int32_t> frame;
          uint64_t expectedFrame;
        };
        std::vector<Again> agains = {{"frame 0", {}, 0, 0}, {"time 0", 0.0, {}, 0}};
        if (later) {
          agains.clear();
          if (frames > 4 && bytesPerFrame != 0)
            agains.push_back({"frame " + std::to_string(frames / 3), {}, static_cast<int32_t>(frames / 3), frames / 3});
          // Half a frame in: rate times time truncates to the frame whatever
          // the precision of the arithmetic.
          const uint64_t frame = frames / 2;
          const double seconds = f.sampleRate == 0 ? 0 : (frame + 0.5) / f.sampleRate;
          agains.push_back({"time " + std::to_string(seconds) + " s", seconds, {}, f.sampleRate == 0 ? 0 : frame});
        }
        agains.push_back({"frame 0 once more", {}, 0, 0});
        for (const Again& a : agains) {
          const std::string step = base + ", read to the end, then " + a.what;
          r = GoTo(host, stream, a.seconds, a.frame);
          if (!c.Expect(anchors, r == Ok, step + ": GoToAnchor answered " + FormatResult(r))) continue;
          Bytes again;
          r = ReadToEnd(stream, readSize, &again);
          if (!c.Expect(restart, r == Ok, step + ": the reading answered " + FormatResult(r))) continue;
          const std::string differs = Difference(again, from(a.expectedFrame));
          // After a reading to the end, a decoded anchor's sound depends on
          // the decoder beginning again, which the contract's GoToAnchor
          // never does; where the anchor points is delivery.anchors' to judge.
          const bool decoderHeld = later && choice == Delivery::Decoded;
          c.Expect(firstWrong                                                 ? RuleNamed("whole-sound")
                   : a.expectedFrame == 0 || bytesPerFrame == 0 || decoderHeld ? restart
                                                                               : anchors,
                   differs.empty(), step + ": " + differs);
        }
        // Near and past the end of plain data: the last unit, nothing at the
        // end, nothing past it.
        if (choice == Delivery::Plain && !later && whole.size() >= 2) {
          // Samples smaller than a byte end an odd chunk with a lone byte of
          // their own; every other depth but 8 bits ends on a pair.
          const bool loneLastByte =
              f.bitsPerSample != 8 && f.bitsPerSample != 16 && file.wave.data.size() % 2 != 0;
          const uint32_t unit = f.bitsPerSample == 8 || loneLastByte ? 1 : 2;
          const auto last = static_cast<uint32_t>(whole.size() - unit);
          Bytes tail;
          r = stream->Seek(last);
          if (r == Ok) r = ReadToEnd(stream, readSize, &tail);
          c.Expect(RuleNamed("whole-sound"), r == Ok && tail == Bytes(whole.end() - unit, whole.end()),
                   base + ", from " + std::to_string(last) + " bytes, the last unit: answered " + FormatResult(r) +
                       ", " + std::to_string(tail.size()) + " bytes");
          const auto size = static_cast<uint32_t>(file.wave.data.size());
          // One past the end lies in the chunk after the data of a large
          // file: a read there meets bytes of the file that are no sound.
          for (uint32_t at : {size, size + 1, size + 1000}) {
            uint8_t byte[16] = {};
            uint32_t got = 0;
            // The host lets a Seek go past the end: refused, the read past
            // the end would never be made, and nothing would be seen.
            r = stream->Seek(at);
            if (!c.Expect(RuleNamed("data-chunk-only"), r == Ok,
                          base + ", a Seek to " + std::to_string(at) + " answered " + FormatResult(r)))
              continue;
            const Result read = stream->Read(byte, sizeof byte, &got);
            c.Expect(RuleNamed("data-chunk-only"), got == 0 && read != Ok,
                     base + ", a read at " + std::to_string(at) + " of " + std::to_string(size) + " bytes of data brought " +
                         std::to_string(got) + " bytes and answered " + FormatResult(read));
          }
        }
        r = stream->Close();
        c.Expect(r == Ok, base + ": Close after the readings answered " + FormatResult(r));
        return Ok;
      };
      host::InstanceRef instance = v.NewInstance();
      if (!instance) return;
      auto reader = instance->Interface<SoundReader>(IID_SoundReader);
      auto source = host.MemoryFile(file.bytes);
      if (!c.Expect(reader && reader->SetSource(source.Get()) == Ok, base + ": no reader")) return;
      c.Next(base);
      auto receptor = host::Ref<ScriptedReceptor>::Adopt(new ScriptedReceptor(host, choice, script));
      const Result r = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
      c.Expect(r == Ok, base + ": Push answered " + FormatResult(r));
    }
  v.Finish("after the readings");
}

void AnchorsAfterReading(CheckContext& c) { AfterReading(c, false); }
void LaterAnchorsAfterReading(CheckContext& c) { AfterReading(c, true); }

// Two readers of two files, a Push of each in turn: each gets its own
// file's sound.
void Interleaved(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const auto files = FilesToImport(c);
  for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
    for (size_t i = 0; i < files.size(); ++i) {
      const SoundFile* pair[2] = {&files[i], &files[(i + 1) % files.size()]};
      const std::string at = pair[0]->name + " and " + pair[1]->name + ", " + ChoiceName(choice);
      c.Next(at);
      host::InstanceRef instances[2] = {v.NewInstance(), v.NewInstance()};
      if (!instances[0] || !instances[1]) return;
      host::Ref<SoundReader> readers[2];
      host::Ref<GuardedReceptor> receptors[2];
      Result results[2] = {ErrMoreData, ErrMoreData};
      for (int k = 0; k < 2; ++k) {
        readers[k] = instances[k]->Interface<SoundReader>(IID_SoundReader);
        auto source = v.Host().MemoryFile(pair[k]->bytes);
        if (!c.Expect(readers[k] && readers[k]->SetSource(source.Get()) == Ok, at + ": no reader")) return;
        receptors[k] = host::Ref<GuardedReceptor>::Adopt(new GuardedReceptor(v.Host(), choice, 4093));
      }
      for (size_t pushes = 0; pushes < kPushLimit && (results[0] == ErrMoreData || results[1] == ErrMoreData); ++pushes)
        for (int k = 0; k < 2; ++k)
          if (results[k] == ErrMoreData) results[k] = readers[k]->Push(receptors[k].Get(), IID_SoundReceptor);
      for (int k = 0; k < 2; ++k) {
        const std::string which = at + ", the reader of " + pair[k]->name;
        if (!c.Expect(results[k] == Ok, which + ": answered " + FormatResult(results[k]))) continue;
        const Bytes expected = choice == Delivery::Decoded ? LibraryDecode(*pair[k]) : HostForm(*pair[k]);
        const std::string wrong = Difference(receptors[k]->Bytes(), expected);
        if (wrong.empty()) continue;
        // A reader that delivers the same alone is wrong whatever the other
        // reader does: that is the whole sound's finding, not a shared state.
        host::InstanceRef alone = v.NewInstance();
        if (!alone) return;
        auto source = v.Host().MemoryFile(pair[k]->bytes);
        const Delivered single = ThroughBlocks(v, *alone.Get(), source.Get(), choice, 4093);
        const bool shared = single.result != Ok || single.bytes != receptors[k]->Bytes();
        c.Fail(shared ? RuleNamed("interleaved") : RuleNamed("whole-sound"),
               which + ": " + wrong + (shared ? "" : ", as it delivers alone"));
      }
    }
  v.Finish("after the interleaved deliveries");
}

}  // namespace

void AddReadingAgainChecks(std::vector<Check>& checks) {
  checks.push_back({"delivery.anchors-after-reading",
                    "a stream read to its end: GetAnchor there, then anchors back to the start by frame and time, "
                    "each read again against the reference; then Close",
                    AnchorsAfterReading, "restart"});
  checks.push_back({"delivery.later-anchors-after-reading",
                    "a stream read to its end, then anchors to a later frame and time: the sound from there, "
                    "whatever the decoder held at the end; then back to the start and Close",
                    LaterAnchorsAfterReading, "anchors"});
  checks.push_back({"delivery.interleaved",
                    "two readers of two files, pushed in turn, plain and decoded: each delivers its own file's sound",
                    Interleaved, "interleaved"});
}

}  // namespace zel::validate
