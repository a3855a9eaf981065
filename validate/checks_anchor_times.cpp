// GetAnchor's time against the file position it stands for: whole seconds
// of AvgBytesPerSec from the start of the file, the header counted, at the
// start of the data, on either side of each whole second inside it and at
// its end, plain and decoded, with the whole file and without; and the
// anchor it gives, handed back, leads to the sound of its time.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include "check.h"
#include "imports.h"
#include "platform/codec/catalogue.h"
#include "platform/codec/zel_file.h"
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

// Files whose data ends on a whole second of the file, so that a time one
// byte short of the end is a second short, and whose data holds whole
// seconds, so that a time counted from the data's start is a second short.
std::vector<SoundFile> EndingOnASecond(uint32_t seed) {
  std::vector<SoundFile> files;
  const std::pair<const char*, uint16_t> layouts[] = {{"pcm8", 1}, {"pcm16", 2}, {"alaw", 2}};
  for (const auto& [name, channels] : layouts) {
    const codec::CatalogueEntry* entry = codec::FindByName(name, channels);
    if (entry == nullptr) continue;
    const uint32_t rate = channels == 1 ? 8000 : 11025;
    std::vector<int16_t> samples(64 * channels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 977 + seed) * 31);
    codec::WaveFile wave = codec::EncodeZel(codec::PcmSound{rate, channels, samples}, *entry);
    const uint32_t frameBytes = wave.format.blockAlign == 0 ? 1 : wave.format.blockAlign;
    const uint32_t header = static_cast<uint32_t>(codec::SerializeWave(wave.format, {}).size());
    for (uint32_t seconds = 2; seconds <= 5; ++seconds) {
      const uint32_t end = seconds * wave.format.avgBytesPerSec;
      if (end <= header || (end - header) % frameBytes != 0) continue;
      Bytes data(end - header);
      for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + seed + (i >> 9));
      SoundFile file;
      std::string error;
      if (Describe(std::string(name) + (channels == 1 ? "-mono" : "-stereo") + "-ending-on-a-second.zel",
                   codec::SerializeWave(wave.format, data), &file, &error))
        files.push_back(std::move(file));
      break;
    }
  }
  return files;
}

std::optional<double> AnchorTime(SoundStream* stream, host::Ref<Dictionary>* kept, Result* r) {
  host::Ref<Dictionary> anchor;
  *r = stream->GetAnchor(anchor.Put());
  if (*r != Ok || !anchor) return std::nullopt;
  double seconds = 0;
  if (anchor->Get(kTypeFloat64, &seconds, 8, "Anchor_TimeStart") != Ok) return std::nullopt;
  if (kept != nullptr) *kept = std::move(anchor);
  return seconds;
}

bool IsWhole(Delivery choice) { return choice == Delivery::WholeFile; }
bool IsDecoded(Delivery choice) { return choice == Delivery::Decoded; }

void Times(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const Rule& times = RuleNamed("anchor-time");
  const Rule& anchors = RuleNamed("anchors");
  std::vector<SoundFile> files = EndingOnASecond(c.Settings().seed);
  for (SoundFile& file : ValidatorFiles(c.Settings().seed, false)) files.push_back(std::move(file));
  for (const SoundFile& file : files) {
    const auto& f = file.wave.format;
    if (f.avgBytesPerSec == 0) continue;
    const uint32_t start = file.dataPosition;
    const auto end = static_cast<uint32_t>(start + file.wave.data.size());
    const auto fileSize = static_cast<uint32_t>(file.bytes.size());
    // File positions on either side of each whole second inside the data.
    std::vector<uint32_t> inside;
    for (uint32_t second = f.avgBytesPerSec; second < end; second += f.avgBytesPerSec)
      if (second > start) {
        inside.push_back(second - 1);
        inside.push_back(second);
      }
    const uint32_t bytesPerFrame = f.channels * f.bitsPerSample / 8;
    const Bytes decoded = LibraryDecode(file);
    // The whole file decoded is left out: the sound rules refuse it.
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded, Delivery::WholeFile}) {
      const std::string base = file.name + ", " + ChoiceName(choice);
      // The stream's position of a file position.
      auto at = [&](uint32_t filePosition) { return IsWhole(choice) ? filePosition : filePosition - start; };
      auto expect = [&](uint32_t filePosition) { return static_cast<double>(filePosition / f.avgBytesPerSec); };
      // The sound from a frame, as the delivery gives it.
      auto soundFrom = [&](uint64_t frame) -> Bytes {
        const uint64_t filePosition = bytesPerFrame == 0 ? start : start + frame * bytesPerFrame;
        if (IsDecoded(choice)) {
          const size_t from = bytesPerFrame == 0 ? 0 : std::min<size_t>(decoded.size(), frame * f.channels * 2);
          return Bytes(decoded.begin() + static_cast<std::ptrdiff_t>(from), decoded.end());
        }
        if (choice == Delivery::WholeFile) {
          const size_t from = std::min<size_t>(file.bytes.size(), filePosition);
          return Bytes(file.bytes.begin() + static_cast<std::ptrdiff_t>(from), file.bytes.end());
        }
        const Bytes whole = HostForm(file);
        const size_t from = std::min<size_t>(whole.size(), filePosition - start);
        return Bytes(whole.begin() + static_cast<std::ptrdiff_t>(from), whole.end());
      };
      auto script = [&](SoundStream* stream) -> Result {
        // The time GetAnchor gives after a Seek to the file position.
        auto timeAt = [&](uint32_t filePosition, const std::string& what, host::Ref<Dictionary>* kept) {
          Result r = stream->Seek(at(filePosition));
          std::optional<double> seconds;
          if (r == Ok) seconds = AnchorTime(stream, kept, &r);
          if (!c.Expect(times, seconds.has_value(),
                        base + ", " + what + " (file position " + std::to_string(filePosition) +
                            "): Seek and GetAnchor answered " + FormatResult(r)))
            return seconds;
          c.Expect(times, *seconds == expect(filePosition),
                   base + ", " + what + " (file position " + std::to_string(filePosition) + "): GetAnchor's time " +
                       std::to_string(*seconds) + " s, not " + std::to_string(expect(filePosition)));
          return seconds;
        };
        // As handed over, the stream stands at its position 0.
        {
          Result r = Ok;
          const uint32_t handedAt = IsWhole(choice) ? 0 : start;
          const std::optional<double> seconds = AnchorTime(stream, nullptr, &r);
          if (c.Expect(times, seconds.has_value(), base + ", as handed over: GetAnchor answered " + FormatResult(r)))
            c.Expect(times, *seconds == expect(handedAt),
                     base + ", as handed over (file position " + std::to_string(handedAt) + "): GetAnchor's time " +
                         std::to_string(*seconds) + " s, not " + std::to_string(expect(handedAt)));
        }
        timeAt(start, "the start of the data", nullptr);
        if (IsWhole(choice)) timeAt(0, "the start of the file", nullptr);
        for (uint32_t position : inside) timeAt(position, "inside the data", nullptr);
        timeAt(end, "the end of the data", nullptr);
        // The anchor of the last whole second inside the data, or of its
        // start, handed back: the sound from the frame of the time it holds,
        // right or wrong (that is judged above).
        host::Ref<Dictionary> anchor;
        const uint32_t from = inside.empty() ? start : inside.back();
        const std::optional<double> held = timeAt(from, "the anchor taken", &anchor);
        if (anchor && held) {
          const std::string what = base + ", the anchor taken at file position " + std::to_string(from);
          Result r = stream->GoToAnchor(anchor.Get());
          Bytes got;
          if (r == Ok) r = ReadToEnd(stream, 4093, &got);
          if (c.Expect(anchors, r == Ok, what + ": GoToAnchor and the reading answered " + FormatResult(r))) {
            // A time out of all reason is taken as the start, or as a day in.
            const double seconds = std::isfinite(*held) ? std::clamp(*held, 0.0, 86400.0) : 0.0;
            const auto frame = static_cast<uint64_t>(seconds * static_cast<double>(f.sampleRate));
            const Bytes expected = soundFrom(frame);
            const std::string wrong = Difference(got, expected);
            const bool lastSmallByte = choice == Delivery::Plain && OnlyLastSmallByteMissing(file, got, expected);
            c.Expect(lastSmallByte ? RuleNamed("odd-small-samples") : anchors, wrong.empty(),
                     what + ", the sound from frame " + std::to_string(frame) + ": " + wrong);
          }
          // At the end of a reading to the end, the stream stands at the end
          // of what it reads.
          if (r == Ok) {
            const uint32_t last = choice == Delivery::WholeFile ? fileSize : end;
            std::optional<double> seconds = AnchorTime(stream, nullptr, &r);
            if (c.Expect(times, seconds.has_value(), what + ", read to the end: GetAnchor answered " + FormatResult(r)))
              c.Expect(times, *seconds == expect(last),
                       what + ", read to the end: GetAnchor's time " + std::to_string(*seconds) + " s, not " +
                           std::to_string(expect(last)));
          }
        }
        return Ok;
      };
      c.Next(base);
      host::InstanceRef instance = v.NewInstance();
      if (!instance) return;
      auto reader = instance->Interface<SoundReader>(IID_SoundReader);
      auto source = v.Host().MemoryFile(file.bytes);
      if (!c.Expect(reader && reader->SetSource(source.Get()) == Ok, base + ": no reader")) return;
      auto receptor = host::Ref<ScriptedReceptor>::Adopt(new ScriptedReceptor(v.Host(), choice, script));
      const Result r = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
      c.Expect(r == Ok, base + ": Push answered " + FormatResult(r));
    }
  }
  v.Finish("after the anchors");
}

}  // namespace

void AddAnchorTimeChecks(std::vector<Check>& checks) {
  checks.push_back({"delivery.anchor-times",
                    "GetAnchor's time at the start, on either side of each whole second and at the end of the "
                    "data, plain and decoded, with the whole file and without, against the file position; the "
                    "anchor handed back leads to the sound of its time",
                    Times, "anchor-time"});
}

}  // namespace zel::validate
