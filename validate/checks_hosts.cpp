// The hosts that exist: answers that say success with a COM status, buffers
// lent with no room, strict seeks, streams kept after a failed hand-over,
// receptors that take over from another or choose what cannot be delivered,
// files written by streaming writers, and the edges of odd data chunks.
// Each check's findings are the sound rules': the contract, followed to the
// letter, loses sound or stands still with these hosts.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "check.h"
#include "guarded_receptor.h"
#include "imports.h"
#include "platform/codec/host_form.h"
#include "platform/host/block_receptor.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include "platform/host/stream_receptor.h"
#include "platform/riff/riff_builder.h"
#include "scripted_receptor.h"
#include "sound_files.h"
#include "validation_host.h"
#include <zel/identifiers.h>

namespace zel::validate {
namespace {

using host::Delivery;
using host::FormatResult;
using riff::RiffBuilder;

constexpr Result kFault = host::ErrHostFailure;
// More Pushes than any delivery of the files here takes: a delivery that
// still asks for more stands still.
constexpr size_t kStandingStill = 100000;

const SoundFile* Named(const std::vector<SoundFile>& files, const std::string& name) {
  for (const SoundFile& f : files)
    if (f.name == name) return &f;
  return nullptr;
}

// The validator's small files that these checks are about; the check fails
// when one is missing.
std::vector<SoundFile> SmallFiles(CheckContext& c, std::initializer_list<const char*> names) {
  const auto all = ValidatorFiles(c.Settings().seed, false);
  std::vector<SoundFile> files;
  for (const char* name : names) {
    const SoundFile* f = Named(all, name);
    if (c.Expect(f != nullptr, std::string("the validator has no file ") + name)) files.push_back(*f);
  }
  return files;
}

Bytes Expected(const SoundFile& file, Delivery choice) {
  if (choice == Delivery::WholeFile) return file.bytes;
  return choice == Delivery::Decoded ? LibraryDecode(file) : HostForm(file);
}

host::Ref<host::BlockReceptor> Block(host::Host& host, Delivery choice, uint32_t size) {
  return host::Ref<host::BlockReceptor>::Adopt(new host::BlockReceptor(host, choice, size));
}

host::Ref<host::StreamReceptor> Streamed(host::Host& host, Delivery choice, uint32_t size) {
  return host::Ref<host::StreamReceptor>::Adopt(new host::StreamReceptor(host, choice, size));
}

// Pushes until the delivery ends, at most a bound's worth of times.
Result PushAll(SoundReader* reader, Unknown* receptor, size_t* pushes = nullptr) {
  Result r;
  size_t n = 0;
  do r = reader->Push(receptor, IID_SoundReceptor);
  while (r == ErrMoreData && ++n < kStandingStill);
  if (pushes != nullptr) *pushes = n;
  return r;
}

struct Reader {
  host::InstanceRef instance;
  host::Ref<SoundReader> reader;
  host::Ref<host::FileSource> source;
};

bool Attach(CheckContext& c, ValidationHost& v, const Bytes& bytes, Reader* r) {
  *r = Reader{};
  r->instance = v.NewInstance();
  if (!r->instance) return false;
  r->reader = r->instance->Interface<SoundReader>(IID_SoundReader);
  r->source = v.Host().MemoryFile(bytes);
  return c.Expect(r->reader && r->reader->SetSource(r->source.Get()) == Ok, "the reader cannot be had or attached");
}

enum class Way { Blocks, Stream };

// One import through a receptor of the host; for blocks, every Push until the
// delivery ends.
Delivered Import(ValidationHost& v, SoundReader* reader, Way way, Delivery choice, uint32_t size) {
  Delivered d;
  if (way == Way::Blocks) {
    // Guarded: a module that writes outside the buffer corrupts nothing here.
    auto receptor = host::Ref<GuardedReceptor>::Adopt(new GuardedReceptor(v.Host(), choice, size));
    d.result = PushAll(reader, receptor.Get(), &d.pushes);
    d.bytes = receptor->Bytes();
    d.described = receptor->Negotiated().described;
    d.description = receptor->Negotiated().description;
    d.guardDamage = receptor->GuardDamage();
    d.misuse = receptor->Misuse();
    if (receptor->Lent() && d.misuse.empty()) d.misuse = "the last buffer lent was never put back";
  } else {
    auto receptor = Streamed(v.Host(), choice, size);
    d.result = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
    d.pushes = 1;
    d.bytes = receptor->Bytes();
    d.described = receptor->Negotiated().described;
    d.description = receptor->Negotiated().description;
  }
  return d;
}

const char* WayName(Way way) { return way == Way::Blocks ? "blocks" : "stream"; }

// Every host call of a clean import answered with a status instead of 0 in
// turn (1 from a read, StatusIgnored from any other), and every read cut
// short answering 1: the sound is whole or the import fails, and Push passes
// no status on but SetStream's own.
void StatusAnswers(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  host::Host& host = v.Host();
  uint32_t runs = 0;
  for (const SoundFile& file : SmallFiles(c, {"pcm16-mono.zel", "ima-mono.zel"}))
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
      for (Way way : {Way::Blocks, Way::Stream}) {
        const std::string base = file.name + ", " + ChoiceName(choice) + " " + WayName(way);
        Reader r;
        if (!Attach(c, v, file.bytes, &r)) return;
        host.faults.Clear();
        const Delivered clean = Import(v, r.reader.Get(), way, choice, 777);
        const uint32_t calls = host.faults.TotalCalls();
        if (!c.Expect(RuleNamed("whole-sound"), clean.result == Ok && clean.bytes == Expected(file, choice),
                      base + ", nothing answered with a status: " + FormatResult(clean.result)))
          continue;
        for (uint32_t n = 1; n <= calls; ++n) {
          const std::string at = base + ", host call " + std::to_string(n) + " answered with a status";
          c.Next(at);
          if (!Attach(c, v, file.bytes, &r)) return;
          host.faults.Clear();
          host.faults.AnswerStatusCall(n);
          const Delivered d = Import(v, r.reader.Get(), way, choice, 777);
          const std::string answered = host.faults.LastFired();
          host.faults.Clear();
          ++runs;
          const bool setStreams = answered.find("SetStream") != std::string::npos;
          if (d.result == Ok) {
            c.Expect(d.bytes == clean.bytes, at + " (" + answered + "): success, but " + Difference(d.bytes, clean.bytes));
          } else if (!(setStreams && d.result == StatusIgnored)) {
            c.Expect((d.result & 0x80000000u) != 0, at + " (" + answered + "): Push answered the status " +
                                                 FormatResult(d.result) + " with " + std::to_string(d.bytes.size()) +
                                                 " of " + std::to_string(clean.bytes.size()) + " bytes");
          }
        }
      }
  // A file cut short: the reads at its end come back short, which a COM
  // stream answers with 1.
  for (const SoundFile& file : SmallFiles(c, {"pcm16-mono.zel", "ima-mono.zel"}))
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
      for (Way way : {Way::Blocks, Way::Stream}) {
        const std::string at = file.name + " cut short, " + ChoiceName(choice) + " " + WayName(way) +
                               ", short reads answering 1";
        Bytes cut = file.bytes;
        cut.resize(cut.size() - 501);
        Reader r;
        if (!Attach(c, v, cut, &r)) return;
        host.faults.Clear();
        const Delivered zeroAnswers = Import(v, r.reader.Get(), way, choice, 1000);
        if (!Attach(c, v, cut, &r)) return;
        host.faults.StatusOnShortReads("HostStream.Read");
        host.faults.StatusOnShortReads("HandleStream.Read");
        const Delivered d = Import(v, r.reader.Get(), way, choice, 1000);
        host.faults.Clear();
        ++runs;
        c.Expect(d.result == zeroAnswers.result && d.bytes == zeroAnswers.bytes,
                 at + ": answered " + FormatResult(d.result) + " with " + std::to_string(d.bytes.size()) +
                     " bytes, where reads answering 0 give " + FormatResult(zeroAnswers.result) + " with " +
                     std::to_string(zeroAnswers.bytes.size()));
      }
  c.Note(std::to_string(runs) + " runs");
  v.Finish("after the status answers");
}

// A receptor that lends no room, with a buffer or none: Push fails with
// ErrNotSupported and nothing read, it does not ask for more for ever. The
// check counts the Pushes itself, so a module that stands still fails here
// rather than meeting the timeout.
void NoRoom(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : SmallFiles(c, {"pcm16-mono.zel", "ima-mono.zel"}))
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
      for (bool withBuffer : {true, false}) {
        const std::string at = file.name + ", " + ChoiceName(choice) + ", " +
                               (withBuffer ? "a buffer of no room" : "no buffer");
        c.Next(at);
        Reader r;
        if (!Attach(c, v, file.bytes, &r)) return;
        // The host's own receptor: it lends no room, so no write can land
        // outside what it lends.
        auto receptor = Block(v.Host(), choice, 1000);
        receptor->LendNoRoom(host::BlockReceptor::NoRoom::Always, withBuffer);
        size_t pushes = 0;
        const Result result = PushAll(r.reader.Get(), receptor.Get(), &pushes);
        if (!c.Expect(result != ErrMoreData, at + ": " + std::to_string(pushes) +
                                                 " Pushes answered ErrMoreData with nothing read: the delivery "
                                                 "stands still"))
          continue;
        c.Expect(result == ErrNotSupported && receptor->Bytes().empty(),
                 at + ": Push answered " + FormatResult(result) + " with " +
                     std::to_string(receptor->Bytes().size()) + " bytes");
        c.Expect(RuleNamed("lent-buffers"), !receptor->Lent(), at + ": the buffer lent was never put back");
      }
  v.Finish("after the buffers of no room");
}

// RIFF writers follow an odd-sized chunk with a pad byte. Walked as written,
// such a file runs off its end, or a strict host refuses the Seek past it:
// either way it is walked again with the pad bytes.
void PaddedWalk(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  RiffBuilder::Format f;
  Bytes data(2000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  struct Layout {
    const char* name;
    Bytes bytes;
  };
  const Layout layouts[] = {
      {"an odd chunk and its pad byte before data",
       RiffBuilder().Riff().Fmt(f).Chunk("LIST", 5, 6).Data(data).Bytes()},
      {"an odd chunk and its pad byte between fmt and data, fmt after a padded chunk",
       RiffBuilder().Riff().Chunk("JUNK", 3, 4).Fmt(f).Chunk("LIST", 9, 10).Data(data).Bytes()},
  };
  const Bytes expected = codec::PlainHostForm(16, data);
  for (const Layout& layout : layouts)
    for (bool strict : {false, true}) {
      const std::string at = std::string(layout.name) + (strict ? ", Seeks past the end refused" : "");
      c.Next(at);
      Reader r;
      if (!Attach(c, v, layout.bytes, &r)) return;
      v.Host().faults.Clear();
      if (strict) v.Host().faults.RefuseSeeksPastEnd();
      const Delivered d = Import(v, r.reader.Get(), Way::Blocks, Delivery::Plain, 4096);
      v.Host().faults.Clear();
      if (!c.Expect(d.result == Ok, at + ": answered " + FormatResult(d.result))) continue;
      c.Expect(RuleNamed("whole-sound"), d.bytes == expected, at + ": " + Difference(d.bytes, expected));
    }
  v.Finish("after the padded files");
}

// Samples smaller than a byte fill the last byte of an odd data chunk whole:
// plain, it comes as stored after the exchanged pairs.
void OddSmallSamples(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : SmallFiles(c, {"ima-mono.zel"})) {
    const Bytes& data = file.wave.data;
    if (!c.Expect(data.size() % 2 == 1, file.name + " has no odd data chunk")) continue;
    for (Way way : {Way::Blocks, Way::Stream})
      for (uint32_t size : {3u, 1000u, 65536u}) {
        const std::string at = file.name + ", plain " + WayName(way) + " of " + std::to_string(size) + " bytes";
        Reader r;
        if (!Attach(c, v, file.bytes, &r)) return;
        const Delivered d = Import(v, r.reader.Get(), way, Delivery::Plain, size);
        // All but the last byte, as the contract's byte exchange leaves it,
        // is this rule's finding; any other difference the whole sound's.
        const Bytes expected = HostForm(file);
        const bool lastMissing = d.result == Ok && OnlyLastSmallByteMissing(file, d.bytes, expected);
        c.Expect(lastMissing ? RuleNamed("odd-small-samples") : RuleNamed("whole-sound"),
                 d.result == Ok && d.bytes == expected,
                 at + ": answered " + FormatResult(d.result) + ", " + Difference(d.bytes, expected));
      }
  }
  v.Finish("after the odd chunks");
}

// A receptor keeps the stream and fails the hand-over: whether the stream it
// kept reads the sound to its end at once, before any other Push.
bool KeptStreamReads(CheckContext& c, ValidationHost& v, const SoundFile& file, Delivery choice) {
  Reader r;
  if (!Attach(c, v, file.bytes, &r)) return false;
  auto keeper = Streamed(v.Host(), choice, 4096);
  keeper->KeepStream();
  keeper->AnswerWith(kFault);
  r.reader->Push(keeper.Get(), IID_SoundStreamReceptor);
  return keeper->Kept() != nullptr && keeper->ReadAll(keeper->Kept()) == Ok &&
         keeper->Bytes() == Expected(file, choice);
}

// A receptor keeps the stream and fails the hand-over; the next Push
// negotiates with another receptor and form. The kept stream reads as it was
// handed over.
void KeptStream(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : SmallFiles(c, {"ima-mono.zel", "pcm16-mono.zel"}))
    for (Delivery kept : {Delivery::Decoded, Delivery::Plain}) {
      const Delivery next = kept == Delivery::Decoded ? Delivery::Plain : Delivery::Decoded;
      const std::string at = file.name + ", kept " + ChoiceName(kept) + ", then " + ChoiceName(next) + " blocks";
      Reader r;
      if (!Attach(c, v, file.bytes, &r)) return;
      auto keeper = Streamed(v.Host(), kept, 4096);
      keeper->KeepStream();
      keeper->AnswerWith(kFault);
      if (!c.Expect(r.reader->Push(keeper.Get(), IID_SoundStreamReceptor) == kFault,
                    at + ": Push did not answer SetStream's failure"))
        continue;
      const Delivered d = Import(v, r.reader.Get(), Way::Blocks, next, 1000);
      c.Expect(RuleNamed("whole-sound"), d.result == Ok && d.bytes == Expected(file, next),
               at + ": the blocks answered " + FormatResult(d.result) + ", " + Difference(d.bytes, Expected(file, next)));
      if (!c.Expect(RuleNamed("references"), keeper->Kept() != nullptr, at + ": no stream was kept")) continue;
      const Result read = keeper->ReadAll(keeper->Kept());
      // A stream that cannot be read even before another Push was let go
      // closed: hosts.failed-hand-over judges that, not the form.
      if (read != Ok && !KeptStreamReads(c, v, file, kept)) {
        c.Note(at + ": the kept stream read " + FormatResult(read) + " even with no Push after the hand-over");
        continue;
      }
      // A read that fails or comes in the other form is the stream's form
      // lost; other bytes are the whole sound's finding.
      const bool formLost = read != Ok || keeper->Bytes() == Expected(file, next);
      c.Expect(formLost ? RuleNamed("kept-stream") : RuleNamed("whole-sound"),
               read == Ok && keeper->Bytes() == Expected(file, kept),
               at + ": the kept stream read " + FormatResult(read) + ", " + Difference(keeper->Bytes(), Expected(file, kept)));
    }
  v.Finish("after the kept streams");
}

// A hand-over that fails, at SetStream or at the Seek(0) before it, ends the
// module's hold on the stream: a receptor that kept the stream reads the
// sound to its end, and the same receptor's next Push starts over with a new
// description and the whole sound.
void FailedHandOver(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  host::Host& host = v.Host();
  const Rule& retry = RuleNamed("retry");
  constexpr const char* kSeek = "HostStream.Seek";
  for (const SoundFile& file : SmallFiles(c, {"pcm16-mono.zel", "ima-mono.zel"}))
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
      for (bool seekFails : {false, true}) {
        const std::string at = file.name + ", " + ChoiceName(choice) + " stream, " +
                               (seekFails ? "the last Seek before SetStream failing" : "SetStream failing");
        c.Next(at);
        const Bytes expected = Expected(file, choice);
        Reader r;
        uint32_t seeks = 0;
        if (seekFails) {
          // A receptor that answers at once reads nothing: every Seek counted
          // comes before SetStream, and the last is the hand-over's.
          if (!Attach(c, v, file.bytes, &r)) return;
          auto counting = Streamed(host, choice, 4096);
          counting->AnswerWith(kFault);
          host.faults.Clear();
          r.reader->Push(counting.Get(), IID_SoundStreamReceptor);
          seeks = host.faults.Calls(kSeek);
          host.faults.Clear();
          if (seeks == 0) {
            c.Note(at + ": no Seek of the file before SetStream");
            continue;
          }
        }
        if (!Attach(c, v, file.bytes, &r)) return;
        auto receptor = Streamed(host, choice, 4096);
        receptor->KeepStream();
        host.faults.Clear();
        if (seekFails) {
          host.faults.FailNth(kSeek, seeks, kFault);
        } else {
          receptor->AnswerWith(kFault);
        }
        const Result failed = r.reader->Push(receptor.Get(), IID_SoundStreamReceptor);
        host.faults.Clear();
        if ((failed & 0x80000000u) == 0) {
          // A module may get past a failing Seek; then the sound it handed
          // over must be whole.
          c.Expect(RuleNamed("failure-reported"), seekFails && receptor->Bytes() == expected,
                   at + ": Push answered " + FormatResult(failed) + ", " + Difference(receptor->Bytes(), expected));
          continue;
        }
        if (!seekFails) {
          if (!c.Expect(RuleNamed("references"), receptor->Kept() != nullptr, at + ": no stream was kept")) continue;
          const Result read = receptor->ReadAll(receptor->Kept());
          // A stream that cannot be read was closed; one that reads other
          // bytes is the whole sound's finding.
          c.Expect(read != Ok ? retry : RuleNamed("whole-sound"), read == Ok && receptor->Bytes() == expected,
                   at + ": the stream kept from the failed hand-over read " + FormatResult(read) + ", " +
                       Difference(receptor->Bytes(), expected) + ", where the module lets it go unclosed");
        }
        // The same receptor pushes again and reads this time.
        receptor->Clear();
        receptor->ReadWhenHanded();
        const Result again = r.reader->Push(receptor.Get(), IID_SoundStreamReceptor);
        if (!receptor->Negotiated().described) {
          c.Fail(retry, at + ": the next Push answered " + FormatResult(again) +
                            " without a new description, where a failed hand-over starts over");
          continue;
        }
        c.Expect(again != Ok ? retry : RuleNamed("whole-sound"), again == Ok && receptor->Bytes() == expected,
                 at + ": the next Push started over, but answered " + FormatResult(again) + ", " +
                     Difference(receptor->Bytes(), expected));
      }
  v.Finish("after the failed hand-overs");
}

// A receptor that takes over from another mid-delivery chooses its own form
// and is told the sound before it gets any.
void NewReceptor(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : SmallFiles(c, {"pcm16-mono.zel", "ima-mono.zel"})) {
    Reader r;
    if (!Attach(c, v, file.bytes, &r)) return;
    auto first = host::Ref<GuardedReceptor>::Adopt(new GuardedReceptor(v.Host(), Delivery::Plain, 100));
    if (!c.Expect(RuleNamed("whole-sound"), r.reader->Push(first.Get(), IID_SoundReceptor) == ErrMoreData,
                  file.name + ": the first block did not ask for more"))
      continue;
    struct Next {
      Way way;
      Delivery choice;
    };
    for (const Next& next : {Next{Way::Stream, Delivery::Decoded}, Next{Way::Blocks, Delivery::WholeFile},
                             Next{Way::Blocks, Delivery::Decoded}}) {
      const std::string at = file.name + ", " + ChoiceName(next.choice) + " " + WayName(next.way) +
                             " taking over from another receptor";
      const Delivered d = Import(v, r.reader.Get(), next.way, next.choice, 4096);
      const Bytes expected = Expected(file, next.choice);
      if (!c.Expect(d.described, at + ": never told the sound, answered " + FormatResult(d.result))) continue;
      c.Expect(RuleNamed("whole-sound"), d.result == Ok && d.bytes == expected,
               at + ": answered " + FormatResult(d.result) + ", " + Difference(d.bytes, expected));
    }
    c.Expect(RuleNamed("lent-buffers"), !first->Lent(), file.name + ": the first receptor's buffer was never put back");
  }
  v.Finish("after the receptors taking over");
}

// The whole file as stored and decoded sound are two things: a receptor that
// chooses both is refused before it is told the sound, and the next Push
// starts over.
void WholeFileDecoded(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : SmallFiles(c, {"pcm16-mono.zel", "ima-mono.zel"}))
    for (Way way : {Way::Blocks, Way::Stream}) {
      const std::string at = file.name + ", whole file and decoder, " + WayName(way);
      Reader r;
      if (!Attach(c, v, file.bytes, &r)) return;
      const Delivered d = Import(v, r.reader.Get(), way, Delivery::WholeFileDecoded, 4096);
      c.Expect(d.result == ErrNotSupported && !d.described && d.bytes.empty(),
               at + ": answered " + FormatResult(d.result) + (d.described ? ", told the sound" : "") + " with " +
                   std::to_string(d.bytes.size()) + " bytes");
      const Delivered after = Import(v, r.reader.Get(), way, Delivery::Decoded, 4096);
      c.Expect(RuleNamed("whole-sound"), after.result == Ok && after.bytes == Expected(file, Delivery::Decoded),
               at + ", then decoded: " + FormatResult(after.result) + ", " +
                   Difference(after.bytes, Expected(file, Delivery::Decoded)));
    }
  v.Finish("after the whole files decoded");
}

// A streaming writer leaves the data chunk's size all ones: the sound is what
// the file holds after the chunk's header.
void StreamedSize(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : SmallFiles(c, {"pcm16-mono.zel", "ima-mono.zel"})) {
    // A streaming writer's file ends with its sound: no pad byte after it.
    Bytes bytes(file.bytes.begin(), file.bytes.begin() + file.dataPosition + file.wave.data.size());
    const uint32_t sizeAt = file.dataPosition - 4;
    for (int i = 0; i < 4; ++i) bytes[sizeAt + i] = 0xFF;
    const auto expectedSize = static_cast<uint32_t>(bytes.size() - file.dataPosition);
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
      for (Way way : {Way::Blocks, Way::Stream}) {
        const std::string at = file.name + " with a data size of 0xFFFFFFFF, " + ChoiceName(choice) + " " + WayName(way);
        Reader r;
        if (!Attach(c, v, bytes, &r)) return;
        const Delivered d = Import(v, r.reader.Get(), way, choice, 4096);
        const Bytes expected = Expected(file, choice);
        if (!c.Expect(d.result == Ok && d.described, at + ": answered " + FormatResult(d.result))) continue;
        c.Expect(d.description.DataSize == expectedSize, at + ": DataSize " + std::to_string(d.description.DataSize) +
                                                             ", not the " + std::to_string(expectedSize) +
                                                             " bytes after the chunk's header");
        c.Expect(RuleNamed("whole-sound"), d.bytes == expected, at + ": " + Difference(d.bytes, expected));
      }
  }
  v.Finish("after the streamed sizes");
}

// With only the lone last byte of an odd 16-bit chunk left, a decoded read
// of any count answers as a plain one there: the end, with nothing.
void DecodedLastByte(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : SmallFiles(c, {"pcm16-odd-list.zel"})) {
    const auto last = static_cast<uint32_t>(file.wave.data.size() - 1);
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded})
      for (uint32_t count : {1u, 2u, 3u, 4u, 4096u}) {
        const std::string at = file.name + ", " + ChoiceName(choice) + " read of " + std::to_string(count) +
                               " bytes at the lone last byte";
        Result answer = Ok;
        uint32_t got = 99;
        auto receptor = host::Ref<ScriptedReceptor>::Adopt(
            new ScriptedReceptor(v.Host(), choice, [&](SoundStream* stream) -> Result {
              Result r = stream->Seek(last);
              if (r != Ok) return r;
              Bytes buffer(count);
              answer = stream->Read(buffer.data(), count, &got);
              return Ok;
            }));
        Reader r;
        if (!Attach(c, v, file.bytes, &r)) return;
        const Result pushed = r.reader->Push(receptor.Get(), IID_SoundStreamReceptor);
        if (!c.Expect(RuleNamed("whole-sound"), pushed == Ok, at + ": Seek answered " + FormatResult(pushed)))
          continue;
        // Plain, the end there is the unit rule's; decoded, this rule's.
        c.Expect(choice == Delivery::Plain ? RuleNamed("unit-too-small") : RuleNamed("decoded-last-byte"),
                 answer == ErrEndOfData && got == 0,
                 at + ": answered " + FormatResult(answer) + " with " + std::to_string(got) + " bytes, not the end");
      }
  }
  v.Finish("after the lone last bytes");
}

// Seek(0) on a decoded stream read to its end gives the first reading again,
// whatever state the decoder was left in.
void SeekToStart(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : SmallFiles(c, {"ima-mono.zel", "pcm16-odd-list.zel"})) {
    const Bytes expected = LibraryDecode(file);
    Bytes again;
    Result answer = Ok;
    auto receptor = host::Ref<ScriptedReceptor>::Adopt(
        new ScriptedReceptor(v.Host(), Delivery::Decoded, [&](SoundStream* stream) -> Result {
          for (int reading = 0; reading < 2; ++reading) {
            Result r = stream->Seek(0);
            if (r != Ok) return r;
            again.clear();
            Bytes chunk(1000);
            for (size_t reads = 0; reads < kStandingStill; ++reads) {
              uint32_t got = 0;
              r = stream->Read(chunk.data(), 1000, &got);
              again.insert(again.end(), chunk.begin(), chunk.begin() + std::min<uint32_t>(got, 1000));
              if (r == ErrEndOfData || (r == Ok && got == 0)) break;
              if (r != Ok) {
                answer = r;
                return Ok;
              }
            }
          }
          return Ok;
        }));
    Reader r;
    if (!Attach(c, v, file.bytes, &r)) return;
    const Result pushed = r.reader->Push(receptor.Get(), IID_SoundStreamReceptor);
    const std::string at = file.name + ", decoded, read to the end, then Seek(0) and read again";
    if (!c.Expect(RuleNamed("whole-sound"), pushed == Ok && answer == Ok,
                  at + ": answered " + FormatResult(pushed) + ", a read " + FormatResult(answer)))
      continue;
    c.Expect(again == expected, at + ": " + Difference(again, expected));
  }
  v.Finish("after the readings from the start");
}

// A host whose decode buffer holds what it was allocated with and no more:
// reads and blocks far larger than the buffer decode in steps that fit it,
// and nothing the decoder made is lost.
void FixedDecodeBuffer(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const auto all = ValidatorFiles(c.Settings().seed, true);
  for (const char* name : {"ima-mono-long.zel", "pcm8-mono-long.zel"}) {
    const SoundFile* file = Named(all, name);
    if (!c.Expect(file != nullptr, std::string("the validator has no file ") + name)) continue;
    const Bytes expected = LibraryDecode(*file);
    for (Way way : {Way::Blocks, Way::Stream})
      for (uint32_t size : {3 * kDecodeBuffer, 1u << 20}) {
        const std::string at = file->name + ", decoded " + WayName(way) + " of " + std::to_string(size) +
                               " bytes, decode buffers that do not grow";
        c.Next(at);
        Reader r;
        if (!Attach(c, v, file->bytes, &r)) return;
        v.Host().faults.Clear();
        v.Host().faults.FixHandleCapacity();
        const Delivered d = Import(v, r.reader.Get(), way, Delivery::Decoded, size);
        v.Host().faults.Clear();
        c.Expect(d.result == Ok && d.bytes == expected,
                 at + ": answered " + FormatResult(d.result) + ", " + Difference(d.bytes, expected));
      }
  }
  v.Finish("after the fixed decode buffers");
}

}  // namespace

void AddHostChecks(std::vector<Check>& checks) {
  checks.push_back({"hosts.status-answers",
                    "every host call answered with a COM status in turn, and short reads answering 1: the sound "
                    "whole or a failure, never a status passed on",
                    StatusAnswers, "status-answers"});
  checks.push_back({"hosts.no-room",
                    "a receptor lending no room, with a buffer or none: Push answers ErrNotSupported with nothing "
                    "read, never ErrMoreData for ever",
                    NoRoom, "no-room"});
  checks.push_back({"hosts.padded-walk",
                    "odd-sized chunks followed by their pad bytes, on a host that allows a Seek past the end and "
                    "on one that refuses it: the whole sound",
                    PaddedWalk, "padded-walk"});
  checks.push_back({"hosts.odd-small-samples",
                    "plain 4-bit sound of an odd data chunk: its last byte delivered as stored", OddSmallSamples,
                    "odd-small-samples"});
  checks.push_back({"hosts.kept-stream",
                    "a stream kept after a failed hand-over reads in its own form after the next Push chose "
                    "another",
                    KeptStream, "kept-stream"});
  checks.push_back({"hosts.failed-hand-over",
                    "a hand-over whose SetStream or Seek(0) fails: the kept stream reads to its end, and the same "
                    "receptor's next Push starts over",
                    FailedHandOver, "retry"});
  checks.push_back({"hosts.new-receptor",
                    "a receptor taking over mid-delivery is asked and told before it gets its own form of the sound",
                    NewReceptor, "new-receptor"});
  checks.push_back({"hosts.whole-file-decoded",
                    "a receptor choosing the whole file and the decoder is refused untold; the next Push starts "
                    "over",
                    WholeFileDecoded, "whole-file-decoded"});
  checks.push_back({"hosts.streamed-size",
                    "a data size of 0xFFFFFFFF after fmt: DataSize and the sound are what the file holds",
                    StreamedSize, "streamed-size"});
  checks.push_back({"hosts.decoded-last-byte",
                    "a decoded read of any count at the lone last byte of an odd 16-bit chunk answers the end, as "
                    "a plain one does",
                    DecodedLastByte, "decoded-last-byte"});
  checks.push_back({"delivery.decoded.fixed-decode-buffer",
                    "decoded reads and blocks of several decode buffers on a host whose decode buffer does not "
                    "grow: the whole sound",
                    FixedDecodeBuffer, "whole-sound"});
  checks.push_back({"delivery.seek-to-start-after-reading",
                    "a decoded stream read to its end, then Seek(0): the first reading again", SeekToStart,
                    "restart"});
}

}  // namespace zel::validate
