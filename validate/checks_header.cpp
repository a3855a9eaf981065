// The header step: each description field against what the file holds, on
// the validator's files and the samples, on layouts made to exercise the
// chunk walk, and the refusals with their codes.
#include <cstring>

#include "call_budget.h"
#include "check.h"
#include "imports.h"
#include "platform/codec/catalogue.h"
#include "platform/host/file_source.h"
#include "platform/host/host_results.h"
#include <zel/identifiers.h>
#include "platform/riff/riff_builder.h"
#include "sound_files.h"
#include "validation_host.h"

namespace zel::validate {
namespace {

using riff::RiffBuilder;

using host::Delivery;
using host::FormatResult;

// What a description must say of a file whose fields and data are known.
struct Expected {
  uint32_t dataPosition;  // file position of the data contents
  // The size the data chunk's header states. Compare derives EndPosition and both frame counts
  // from it.
  uint32_t dataSize;
  uint16_t channels, bits;
  uint32_t rate, avgBytesPerSec;
  std::vector<uint8_t> codecBytes;  // what CodecFormatBytes begins with, the rest zero
};

// Takes the data size from the file's own bytes, not from the parsed wave, so the description is
// held to what is written there. The file must have at least four bytes before its data contents;
// nothing here checks that.
Expected ExpectedOf(const SoundFile& file) {
  const auto& b = file.bytes;
  // A chunk header is a four-byte ID and a four-byte size, so the size field ends where the
  // contents begin: contents at byte 44 put it at bytes 40 to 43.
  const uint32_t at = file.dataPosition - 4;
  // Little-endian. The top byte is widened to unsigned before its shift, since a byte of 0x80 or
  // more shifted by 24 as an int would run into the sign bit.
  const uint32_t size = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  const auto& f = file.wave.format;
  return {file.dataPosition, size, f.channels, f.bitsPerSample, f.sampleRate, f.avgBytesPerSec, f.codecBytes};
}

// Works out every field from the expected values alone, then compares, so a description that is
// consistent in itself but wrong still fails.
void Compare(CheckContext& c, const std::string& at, const SoundDescription& d, const Expected& e, Delivery choice) {
  const bool wholeFile = choice == Delivery::WholeFile;
  // Positions count from the start of what is delivered. For the whole file the data begins at its
  // file position; plain or decoded, it begins at 0.
  const uint32_t base = wholeFile ? e.dataPosition : 0;
  // Widened first, because two 16-bit factors multiplied as int can overflow. The product is the
  // bits in one frame.
  const uint64_t product = uint64_t{e.channels} * e.bits;
  // Whole frames only, and 0 when channels or bits are 0, which also keeps the division from a
  // zero divisor. 1000 bytes of 16-bit mono give 8000 / 16 = 500 frames. The 64-bit product
  // matters from 0x20000000 bytes on, where eight times the size no longer fits 32 bits.
  const int64_t frames = product == 0 ? 0 : static_cast<int64_t>(8 * uint64_t{e.dataSize} / product);
  // Both sides are held as 64-bit values, so signed and unsigned fields compare by value. Frame
  // counts stop at 0x7FFFFFFF, while EndPosition wraps at 32 bits. BytesPerFrame comes from the
  // bits of the whole frame, not from BytesPerSample: 4-bit stereo has 4 / 8 = 0 bytes a sample
  // but 8 / 8 = 1 byte a frame.
  struct Field {
    const char* name;
    int64_t actual, expected;
  } fields[] = {
      {"DataPosition", d.DataPosition, base},
      {"DataSize", d.DataSize, e.dataSize},
      {"StartPosition", d.StartPosition, base},
      {"EndPosition", d.EndPosition, static_cast<uint32_t>(base + e.dataSize)},
      {"EndFrame", d.EndFrame, frames > 0x7FFFFFFF ? 0x7FFFFFFF : frames},
      {"FrameCount", d.FrameCount, frames > 0x7FFFFFFF ? 0x7FFFFFFF : frames},
      {"SampleRate", d.SampleRate, e.rate},
      {"AvgBytesPerSec", d.AvgBytesPerSec, e.avgBytesPerSec},
      {"BitsPerSample", d.BitsPerSample, e.bits},
      {"BytesPerSample", d.BytesPerSample, e.bits / 8},
      {"Channels", d.Channels, e.channels},
      {"BytesPerFrame", d.BytesPerFrame, static_cast<int64_t>(product / 8)},
  };
  for (const Field& f : fields)
    c.Expect(f.actual == f.expected, at + ": " + f.name + " is " + std::to_string(f.actual) + ", not " +
                                         std::to_string(f.expected));
  // Each ID is set for one choice alone: the decoder for decoded sound, the format for the whole
  // file. Plain delivery must leave both null.
  c.Expect(d.DecoderClassId == (choice == Delivery::Decoded ? ZelDecoder : NullId) &&
               d.DataFormatId == (wholeFile ? NativeFileFormat : NullId),
           at + ": the negotiated IDs are not the receptor's answers");
  // Starts as zeros so that the bytes after the codec bytes are checked too. The copy stops at 256
  // and is skipped for an empty vector, whose data pointer may be null.
  uint8_t codecBytes[sizeof d.CodecFormatBytes] = {};
  if (!e.codecBytes.empty())
    std::memcpy(codecBytes, e.codecBytes.data(), e.codecBytes.size() < 256 ? e.codecBytes.size() : 256);
  c.Expect(std::memcmp(codecBytes, d.CodecFormatBytes, sizeof codecBytes) == 0,
           at + ": CodecFormatBytes differ from the file's codec bytes");
  static const uint8_t kZero[20] = {};
  c.Expect(std::memcmp(reinterpret_cast<const uint8_t*>(&d) + 12, kZero, 20) == 0, at + ": bytes 12 to 31 are not 0");
}

// What NegotiateFormat offers: the file's rate and depth, plain data or the
// whole file, no decoder or the codec library's.
void CompareOffer(CheckContext& c, const std::string& at, const host::Negotiation& n, const Expected& e) {
  // The lists are compared as whole vectors, so an extra, repeated or reordered entry fails as a
  // missing one does.
  const Rule& offer = RuleNamed("offer");
  if (!c.Expect(offer, n.negotiated, at + ": NegotiateFormat was not called")) return;
  c.Expect(offer, n.rates == std::vector<uint32_t>{e.rate},
           at + ": the rates offered are not the file's one rate " + std::to_string(e.rate));
  c.Expect(offer, n.depths == std::vector<uint32_t>{e.bits},
           at + ": the depths offered are not the file's one depth " + std::to_string(e.bits));
  c.Expect(offer, n.formats == std::vector<Guid>{NullId, NativeFileFormat},
           at + ": the formats offered are not plain data and the whole file");
  c.Expect(offer, n.decoders == std::vector<Guid>{NullId, ZelDecoder},
           at + ": the decoders offered are not none and the codec library's");
}

// The description a block receptor is told, plain, decoded and as the whole
// file, the offer before it, and the data delivered after it.
void Describes(CheckContext& c, ValidationHost& v, const std::string& name, const std::vector<uint8_t>& bytes,
               const Expected& e, const std::vector<uint8_t>& data, bool decodable = true) {
  // Each choice gets an instance and a source of its own, so no state from one delivery can hide a
  // fault in the next.
  for (Delivery choice : {Delivery::Plain, Delivery::Decoded, Delivery::WholeFile}) {
    if (choice == Delivery::Decoded && !decodable) continue;
    host::InstanceRef instance = v.NewInstance();
    // Gives up on this file only; the calling loop goes on with its next one.
    if (!instance) return;
    auto source = v.Host().MemoryFile(bytes);
    const bool whole = choice == Delivery::WholeFile;
    const Delivered d = ThroughBlocks(v, *instance.Get(), source.Get(), choice, 1 << 20);
    const std::string at = name + ", " + ChoiceName(choice);
    // Compared before the import's result, so a wrong offer is still reported when the import then
    // fails.
    CompareOffer(c, at, d.negotiation, e);
    if (!c.Expect(d.result == Ok && d.described, at + ": the import answered " + FormatResult(d.result))) continue;
    Compare(c, at, d.description, e, choice);
    // The content is the delivery checks' to judge; here only its length.
    if (choice == Delivery::Decoded) continue;
    // Of the data passed in, only the length is used, so a caller's host form must have the right
    // size.
    const size_t length = whole ? bytes.size() : data.size();
    // The contract's byte exchange leaves the last byte of an odd chunk of
    // samples smaller than a byte unread; delivering it is the sound rules'.
    const bool lastSmallByte = !whole && e.bits < 8 && length % 2 == 1 && d.bytes.size() + 1 == length;
    // The flag picks the rule that is reported and excuses nothing: when it is set, the lengths
    // differ by one and the expectation fails. With 501 bytes of 4-bit data, 500 delivered falls
    // under the odd-samples rule and 499 under the description rule.
    c.Expect(lastSmallByte ? RuleNamed("odd-small-samples") : RuleNamed("description"), d.bytes.size() == length,
             at + ": " + std::to_string(d.bytes.size()) + " bytes delivered, not " + std::to_string(length));
  }
}

void Samples(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  for (const SoundFile& file : FilesToImport(c)) Describes(c, v, file.name, file.bytes, ExpectedOf(file), HostForm(file));
  v.Finish("after the header steps");
}

// Repeatable filler: the same length and seed give the same bytes, and a longer run begins with
// the shorter one. Each byte is the top eight bits of the state, as the low bits of such a
// generator repeat after short periods. The unsigned arithmetic is meant to wrap.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = seed * 747796405u + 2891336453u;
  for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  return bytes;
}

// 16-bit data's host form.
std::vector<uint8_t> Swapped(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  // Stops before a lone last byte and drops it: {1, 2, 3} gives {2, 1}. The callers pass 1000 and
  // 200 bytes, so the length is kept and can serve as the expected one.
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    out.push_back(data[i + 1]);
    out.push_back(data[i]);
  }
  return out;
}

void Layouts(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const RiffBuilder::Format pcm;
  const std::vector<uint8_t> data = Pattern(1000, c.Settings().seed);
  struct Layout {
    std::string name;
    RiffBuilder riff;
    uint32_t dataPosition = 0;
    std::vector<uint8_t> codecBytes;
  };
  std::vector<Layout> layouts;
  // Wraps the chunks that a layout is about between the RIFF header and one shared data chunk, and
  // records where the data lands. A layout without codec bytes expects CodecFormatBytes to be all
  // zero.
  auto add = [&](std::string name, auto build, std::vector<uint8_t> codecBytes = {}) {
    Layout l{std::move(name), RiffBuilder(), 0, std::move(codecBytes)};
    l.riff.Riff();
    build(l.riff);
    // Must be taken before Data is appended: the size so far is where the data chunk's header
    // goes, and its contents follow 8 bytes later. With a 16-byte fmt that is 12 + 8 + 16 + 8 =
    // 44.
    l.dataPosition = l.riff.Size() + 8;
    l.riff.Data(data);
    layouts.push_back(std::move(l));
  };
  add("canonical", [&](RiffBuilder& r) { r.Fmt(pcm); });
  add("16-byte fmt", [&](RiffBuilder& r) { r.Fmt(pcm, 16); });
  // The fields up to and including cbSize take 18 bytes, so 20 leaves room for exactly the two
  // codec bytes.
  add("fmt of 20 bytes with cbSize 2", [&](RiffBuilder& r) { r.Fmt(pcm, 20, 2, {0x11, 0x22}); }, {0x11, 0x22});
  // The two extra bytes are in the chunk, but cbSize disowns them: none may show up in the
  // description.
  add("fmt of 20 bytes with cbSize 0", [&](RiffBuilder& r) { r.Fmt(pcm, 20, 0, {0x11, 0x22}); });
  // The largest count that fits CodecFormatBytes: 18 + 256 = 274.
  add("fmt of 274 bytes with cbSize 256", [&](RiffBuilder& r) { r.Fmt(pcm, 274, 256, Pattern(256, 3)); }, Pattern(256, 3));
  // One byte more than fits. No codec bytes are expected at all, not the first 256 of them.
  add("fmt of 275 bytes with cbSize 257", [&](RiffBuilder& r) { r.Fmt(pcm, 275, 257, Pattern(257, 4)); });
  // No pad byte is written, so the next header lies 8 + 7 = 15 bytes on, at an odd position. A
  // walk that rounds up to 16 misses fmt.
  add("a chunk of odd size 7 before fmt", [&](RiffBuilder& r) { r.Chunk("LIST", 7, 7).Fmt(pcm); });
  add("chunks of odd sizes between fmt and data", [&](RiffBuilder& r) {
    r.Fmt(pcm).Chunk("JUNK", 1, 1).Chunk("fact", 3, 3).Chunk("LIST", 0, 0);
  });
  add("another form's RIFF first", [&](RiffBuilder& r) { r.Chunk("RIFX", 0, 0).Fmt(pcm); });
  for (const Layout& l : layouts) {
    const Expected e{l.dataPosition, static_cast<uint32_t>(data.size()), pcm.channels, pcm.bits, pcm.rate,
                     pcm.avgBytesPerSec, l.codecBytes};
    Describes(c, v, l.name, l.riff.Bytes(), e, Swapped(data));
  }
  // "data" before "fmt ": the walk goes on until it has both. The data is
  // short, so that the codec library finds "fmt " in the file's first bytes.
  {
    const std::vector<uint8_t> few(data.begin(), data.begin() + 200);
    RiffBuilder riff;
    riff.Riff();
    // Data comes straight after the RIFF header here, so this is 12 + 8 = 20. The walk must keep
    // this position while it goes on to find fmt.
    const uint32_t position = riff.Size() + 8;
    riff.Data(few).Chunk("LIST", 5, 5).Fmt(pcm);
    const Expected e{position, 200, pcm.channels, pcm.bits, pcm.rate, pcm.avgBytesPerSec, {}};
    Describes(c, v, "data before fmt", riff.Bytes(), e, Swapped(few));
  }
  v.Finish("after the header steps");
}

// One file and the answer its import must give. A result of Ok turns the case round: the file must
// be accepted.
struct Refusal {
  std::string name;
  std::vector<uint8_t> bytes;
  Result result;  // kAnyFailure: any failure code will do
};

// Where the contract leaves the code open.
constexpr Result kAnyFailure = 1;

// Failure codes have the top bit set, as COM's do. kAnyFailure is 1 and has it clear, so it cannot
// be mistaken for a real failure code.
bool IsFailure(Result r) { return (static_cast<uint32_t>(r) & 0x80000000u) != 0; }

// Imports every case plain and decoded under a limit on host calls, so a walk that circles ends as
// a finding instead of hanging the run.
void Expect(CheckContext& c, ValidationHost& v, const std::vector<Refusal>& cases) {
  for (const Refusal& f : cases)
    for (Delivery choice : {Delivery::Plain, Delivery::Decoded}) {
      c.Next(f.name + ", " + ChoiceName(choice));
      host::InstanceRef instance = v.NewInstance();
      if (!instance) return;
      auto source = v.Host().MemoryFile(f.bytes);
      LimitCalls(v.Host().faults, f.bytes.size());
      const Delivered d = ThroughBlocks(v, *instance.Get(), source.Get(), choice, 4096);
      // A header step that never ends walks in a circle: only a size that
      // wraps brings the walk back.
      if (Spent(v.Host().faults)) {
        // Whether NegotiateFormat was reached tells the two apart: without it the import never
        // left the chunk walk; with it, the delivery is what did not end.
        c.Fail(d.negotiation.negotiated ? RuleNamed("ends") : RuleNamed("wrapping-sizes"),
               f.name + ", " + ChoiceName(choice) + ": more than " + std::to_string(CallBudget(f.bytes.size())) +
                   " host calls, the import goes round without end");
        // The run has its finding already; judging its answer as well would report it twice.
        continue;
      }
      // ErrMoreData is excluded by name, since it means a delivery still under way, not a refusal.
      if (f.result == kAnyFailure)
        c.Expect(IsFailure(d.result) && d.result != ErrMoreData,
                 f.name + ", " + ChoiceName(choice) + ": answered " + FormatResult(d.result) + ", not a failure");
      else
        c.Expect(d.result == f.result, f.name + ", " + ChoiceName(choice) + ": answered " + FormatResult(d.result) +
                                           ", not " + FormatResult(f.result));
      // An accepted file may deliver sound; a refused one must not hand over a single byte,
      // whatever its code.
      c.Expect(f.result == Ok || d.bytes.empty(), f.name + ": sound delivered after a failed header step");
    }
}

// The first chunk's header is at byte 12 and its contents at 20, and the next position is 20 plus
// the size, modulo 2^32. 0xFFFFFFF8 leads back to 12, the same header, for ever; 0xFFFFFFF0 leads
// to 4, 0xFFFFFFF4 to 8 and 0xFFFFFFFF to 19. The last case wraps nothing: its 5000 bytes just run
// past the file, so its code is fixed.
void WrappingSizes(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  const RiffBuilder::Format pcm;
  const auto data = Pattern(600, 1);
  // The contract leaves the code of a size that wraps open.
  Expect(c, v,
         {{"a chunk size that wraps onto the chunk itself",
           RiffBuilder().Riff().Chunk("LIST", 0xFFFFFFF8, 0).Fmt(pcm).Data(data).Bytes(), kAnyFailure},
          {"a chunk size that wraps past 2^32",
           RiffBuilder().Riff().Chunk("LIST", 0xFFFFFFFF, 4).Fmt(pcm).Data(data).Bytes(), kAnyFailure},
          {"a fmt size that wraps to byte 4", RiffBuilder().Riff().Fmt(pcm, 0xFFFFFFF0).Data(data).Bytes(), kAnyFailure},
          {"a fmt size that wraps onto its own header",
           RiffBuilder().Riff().Fmt(pcm, 0xFFFFFFF8).Data(data).Bytes(), kAnyFailure},
          {"a data size that wraps before fmt",
           RiffBuilder().Riff().Chunk("data", 0xFFFFFFF4, 0).Fmt(pcm).Bytes(), kAnyFailure},
          {"a chunk past the end of the file", RiffBuilder().Riff().Fmt(pcm).Chunk("LIST", 5000, 10).Bytes(),
           ErrEndOfData}});
  v.Finish("after the header steps");
}

void Refusals(CheckContext& c) {
  ValidationHost v(c);
  if (!v.Ready()) return;
  // All start from the same default format and change only what their case needs, so a refusal can
  // be put down to that change.
  RiffBuilder::Format pcm, unknown, speech48k, pcm96k;
  unknown.tag = 0x55;
  speech48k.tag = codec::kFormatTagZelSpeech;
  speech48k.bits = 4;
  speech48k.rate = 48000;
  pcm96k.rate = 96000;
  // Kept in step with the rate, 96000 times 2 bytes, so that the rate is the only thing unusual
  // about this file.
  pcm96k.avgBytesPerSec = 192000;
  const auto data = Pattern(600, 2);
  const auto canonical = RiffBuilder().Riff().Fmt(pcm).Data(data).Bytes();
  // The last two cases belong together: the rate limit refuses coded sound at 48000 Hz, while PCM
  // at 96000 Hz must pass. The second shows that the limit is not applied to every format.
  std::vector<Refusal> cases = {
      {"an empty file", {}, ErrEndOfData},
      {"a file that is not RIFF", Pattern(300, 5), ErrEndOfData},
      {"a RIFF file of another form", RiffBuilder().Riff("AVI ").Fmt(pcm).Data(data).Bytes(), ErrEndOfData},
      {"a file without data", RiffBuilder().Riff().Fmt(pcm).Bytes(), ErrEndOfData},
      {"a file without fmt", RiffBuilder().Riff().Data(data).Bytes(), ErrEndOfData},
      {"a codec the library does not know", RiffBuilder().Riff().Fmt(unknown).Data(data).Bytes(), ErrBadFormat},
      {"a coded file above 44100 Hz", RiffBuilder().Riff().Fmt(speech48k).Data(data).Bytes(), ErrBadFormat},
      {"PCM at 96000 Hz, accepted", RiffBuilder().Riff().Fmt(pcm96k).Data(data).Bytes(), Ok},
  };
  // The cuts fall at and between structure edges: 11 is one byte short of the 12-byte RIFF header,
  // 12 is that header alone, 19 is one byte short of the first chunk's header, and 30 is inside
  // the fmt contents. A cut must not exceed the canonical file's length, or the iterator range is
  // invalid.
  for (size_t cut : {4, 11, 12, 19, 30, 37, 44})
    cases.push_back({"the canonical file cut at " + std::to_string(cut) + " bytes",
                     std::vector<uint8_t>(canonical.begin(), canonical.begin() + cut), ErrEndOfData});
  Expect(c, v, cases);
  v.Finish("after the header steps");
}

}  // namespace

// The entries give no rule name as a fourth member, unlike those in checks_hosts.cpp; where a
// finding here belongs to a particular rule, the code names it at the call.
void AddHeaderChecks(std::vector<Check>& checks) {
  checks.push_back({"header.samples",
                    "every description field of the validator's files and the samples against the file, plain, "
                    "decoded and as the whole file, and the NegotiateFormat offer before it",
                    Samples});
  checks.push_back({"header.layouts",
                    "the chunk walk: short and long fmt chunks, codec bytes, odd sizes without pad bytes, data "
                    "before fmt, other chunks anywhere",
                    Layouts});
  checks.push_back({"header.wrapping-sizes",
                    "chunk sizes that wrap the 32-bit position (fmt onto byte 4 and onto its own header) end the "
                    "walk with a failure of any code; one that runs past the file with ErrEndOfData",
                    WrappingSizes});
  checks.push_back({"header.refusals",
                    "files that are not ZEL sounds the library knows are refused with their codes, nothing "
                    "delivered",
                    Refusals});
}

}  // namespace zel::validate
