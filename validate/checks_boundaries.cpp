// The edges of the data: a stream handed over, a Seek to each position from
// three bytes before the end of the data to three past it, and from three
// bytes before its start (file positions in the header) to three after,
// then a plain or a decoded reading. The files have a chunk after their
// data, and the host lets a Seek go past the end of a stream, so a read
// there does meet bytes that are no sound.
#include <cstddef>
#include <span>

#include "check.h"
#include "imports.h"
#include "platform/codec/host_form.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include "reference_decode.h"
#include "scripted_receptor.h"
#include "sound_files.h"
#include "validation_host.h"
#include <zel/identifiers.h>

namespace zel::validate {
namespace {

using host::Delivery;
using host::FormatResult;

// Reads of more than the three bytes on either side, to the end (a small
// file's sound from its start is a few thousand of them at most).
constexpr uint32_t kReadSize = 16;
constexpr size_t kReadLimit = 100'000;

// What a reading from data position `at` must give: the sound of the data
// from there, or nothing where that is outside the data.
Bytes Remains(const SoundFile& file, Delivery choice, int64_t at) {
  const Bytes& data = file.wave.data;
  if (at < 0 || at >= static_cast<int64_t>(data.size())) return {};
  const Bytes rest(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
  if (choice == Delivery::Decoded) return ReferenceDecode(file.entry->codecId, file.wave.format.channels, rest);
  return codec::PlainHostForm(file.wave.format.bitsPerSample, std::span<const uint8_t>(rest));
}

// Every read's bytes until one answers anything but success or brings
// nothing; the last answer in *last.
Bytes ReadOn(SoundStream* stream, Result* last) {
  Bytes bytes;
  uint8_t chunk[kReadSize];
  for (size_t reads = 0; reads < kReadLimit; ++reads) {
    uint32_t got = 0;
    *last = stream->Read(chunk, kReadSize, &got);
    if (got > kReadSize) got = kReadSize;
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (*last != Ok || got == 0) return bytes;
  }
  return bytes;
}

void Boundaries(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const Rule& rule = RuleNamed("boundaries");
  for (SoundFile file : ValidatorFiles(c.Settings().seed, false)) {
    std::string error;
    if (!Describe(file.name, WithListAfter(file.bytes), &file, &error)) {
      c.Fail(error);
      continue;
    }
    const auto size = static_cast<int64_t>(file.wave.data.size());
    std::vector<int64_t> positions;
    for (int64_t at = -3; at <= 3; ++at) positions.push_back(at);
    for (int64_t at = size - 3; at <= size + 3; ++at)
      if (at > 3) positions.push_back(at);
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
      for (int64_t at : positions) {
        const std::string where = file.name + ", " + ChoiceName(choice) + ", from data position " +
                                  std::to_string(at) + " of " + std::to_string(size);
        c.Next(where);
        const Bytes expected = Remains(file, choice, at);
        auto script = [&](SoundStream* stream) -> Result {
          // Before the data is a position that wraps below 0.
          const Result sought = stream->Seek(static_cast<uint32_t>(at));
          if (!c.Expect(rule, sought == Ok, where + ": Seek answered " + FormatResult(sought))) return Ok;
          Result last = Ok;
          const Bytes got = ReadOn(stream, &last);
          if (expected.empty()) {
            c.Expect(rule, got.empty() && last != Ok,
                     where + ": outside the data, the reading brought " + std::to_string(got.size()) +
                         " bytes and answered " + FormatResult(last));
            return Ok;
          }
          const std::string wrong = Difference(got, expected);
          const bool lastSmallByte = choice == Delivery::Plain && OnlyLastSmallByteMissing(file, got, expected);
          c.Expect(lastSmallByte ? RuleNamed("odd-small-samples") : rule,
                   wrong.empty() && (last == ErrEndOfData || last == Ok),
                   where + ": the reading answered " + FormatResult(last) + (wrong.empty() ? "" : ", " + wrong));
          return Ok;
        };
        host::InstanceRef instance = v.NewInstance();
        if (!instance) return;
        auto reader = instance->Interface<SoundReader>(IID_SoundReader);
        auto source = v.Host().MemoryFile(file.bytes);
        if (!c.Expect(reader && reader->SetSource(source.Get()) == Ok, where + ": no reader")) return;
        auto receptor = host::Ref<ScriptedReceptor>::Adopt(new ScriptedReceptor(v.Host(), choice, script));
        const Result r = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
        c.Expect(r == Ok, where + ": Push answered " + FormatResult(r));
      }
  }
  v.Finish("after the readings at the edges");
}

}  // namespace

void AddBoundaryChecks(std::vector<Check>& checks) {
  checks.push_back({"delivery.boundaries",
                    "a Seek to every position from 3 bytes before the start and the end of the data to 3 after, "
                    "then a plain and a decoded reading: what remains from there, or the end, never a byte of the "
                    "header or of a chunk after the data",
                    Boundaries, "boundaries"});
}

}  // namespace zel::validate
