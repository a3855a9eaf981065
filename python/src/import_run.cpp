/*
 * Runs imports through the module. The header step gives a file's facts, these turn the user's
 * start, stop and frames into a range, and ImportRun pushes the reader's sound into the caller's
 * arrays over one or more Fill calls. Facts and range must belong to the same file, since the
 * range is scaled by its channels. An import is closed through End, whether it finished, failed or
 * was dropped.
 */
#include "import_run.h"

#include <algorithm>
#include <cstdio>

#include "failure.h"
#include "tools/zelhost/input/input_problem.h"
#include "tools/zelhost/input/header_step.h"
#include "tools/zelhost/text/info_fields.h"
#include "tools/zelhost/input/input_facts.h"
#include "platform/codec/catalogue.h"
#include "platform/host/file_source.h"
#include <zel/identifiers.h>

namespace zel::python {
namespace {

// The receptor's buffer: large enough that a Push costs little beside the
// copy it makes, small enough to stay in the cache.
constexpr uint32_t kBufferBytes = 256 * 1024;

std::string CutShortWords(const SoundDescription& d, const tool::HeldData& held) {
  char text[256];
  std::snprintf(text, sizeof text,
                "the file is cut short: its header announces %.3f s (%u bytes of data), "
                "it holds %.3f s (%llu bytes)",
                tool::SecondsOf(d, uint32_t{d.DataSize}), static_cast<unsigned>(uint32_t{d.DataSize}),
                tool::SecondsOf(d, held.bytes), static_cast<unsigned long long>(held.bytes));
  return text;
}

}  // namespace

SoundFacts FactsOf(tool::Session& session, const std::string& name, const std::string& path) {
  // Settled before the module is asked, so there is no result code to give and 0 stands in.
  if (std::string words = tool::NotAFile(path); !words.empty())
    throw Failure{words == "is a folder" ? FailureKind::Folder : FailureKind::Zel, 0,
                  name + ": " + words};
  SoundDescription d{};
  if (Result r = tool::HeaderThroughReader(session.Host(), session.Instance(), path, &d); r != Ok)
    throw InputFailure(name, path, r);
  const tool::InputHead head = tool::ReadInputHead(path);
  const tool::HeldData held = tool::HeldDataOf(d, head.fileBytes, head.streamed);
  SoundFacts facts;
  facts.fields = tool::InfoFields(name, d, tool::CodecOf(path), head.formatTag, held);
  facts.sampleRate = d.SampleRate;
  facts.channels = d.Channels;
  const uint32_t bits = d.BitsPerSample;
  // Each codec gives one 16-bit sample for each `bits` bits of its data.
  const uint64_t samples = bits == 0 ? 0 : held.bytes * 8 / bits;
  // Counted from the data held, not the data announced: 1000 bytes at 4 bits make 2000 samples, or
  // 1000 stereo frames. Zero bits or channels give no frames instead of a division by zero.
  facts.frames = facts.channels == 0 ? 0 : samples / facts.channels;
  facts.plain = head.formatTag == codec::kFormatTagPcm && bits == 16;
  if (held.truncated) facts.truncation = CutShortWords(d, held);
  return facts;
}

// With a total of 1000, start -100 and frames 50 give first 900, last 950 and a count of 50. A
// stop before start gives a count of 0, as last is kept from falling below first.
FrameRange RangeOf(uint64_t total, int64_t start, bool hasStop, int64_t stop, int64_t frames) {
  if (frames >= 0 && hasStop)
    throw Failure{FailureKind::Value, 0, "only one of frames and stop may be given"};
  const auto from = [total](int64_t at) {
    const int64_t n = static_cast<int64_t>(total);
    if (at < 0) at += n;
    return static_cast<uint64_t>(std::clamp<int64_t>(at, 0, n));
  };
  const uint64_t first = from(start);
  uint64_t last = total;
  if (hasStop) last = std::max(first, from(stop));
  if (frames >= 0) last = std::min(total, first + static_cast<uint64_t>(frames));
  return {first, last - first};
}

ImportRun::ImportRun(std::shared_ptr<tool::Session> session, std::string name, std::string path,
                     const SoundFacts& facts, SampleForm form, FrameRange range)
    : session_(std::move(session)), name_(std::move(name)), path_(std::move(path)) {
  // The sink is given samples, not frames: 50 stereo frames from 900 become 1800 and 100.
  sink_ = std::make_shared<SampleSink>(form, range.start * facts.channels,
                                       range.count * facts.channels);
  const auto classId = session_->ClassForPattern("*.zel");
  Result r = classId ? session_->Module().CreateInstance(*classId, &instance_) : ErrNoClass;
  if (r == Ok) {
    reader_ = instance_->Interface<SoundReader>(IID_SoundReader);
    r = reader_ ? Ok : ErrNoInterface;
  }
  if (r == Ok) {
    auto source = session_->Host().FileAt(path_);
    r = reader_->SetSource(source.Get());
  }
  if (r != Ok) {
    // A constructor that throws gets no destructor call, so the source is detached here.
    End();
    throw Failure{FailureKind::Zel, r, name_ + ": the module cannot import it: " + tool::ResultText(r)};
  }
  receptor_ = host::Ref<host::BlockReceptor>::Adopt(new host::BlockReceptor(
      session_->Host(), facts.plain ? host::Delivery::Plain : host::Delivery::Decoded,
      kBufferBytes));
  receptor_->SetSink(sink_);
  if (range.count == 0) ended_ = true;  // nothing wanted: no delivery at all
}

ImportRun::~ImportRun() { End(); }

// Detaches the source while the reader is still held, then drops the references. It may run again,
// from the destructor for one, since Reset leaves reader_ null. session_ stays, and being declared
// first is destroyed last.
void ImportRun::End() {
  ended_ = true;
  if (reader_) reader_->SetSource(nullptr);
  reader_.Reset();
  receptor_.Reset();
  instance_.Reset();
}

size_t ImportRun::Fill(void* array, size_t samples) {
  sink_->Aim(array, samples);
  // ErrMoreData alone keeps the import open; after another result later calls make no Push. A full
  // array also leaves the loop, and the next Fill goes on from there.
  while (!sink_->Full() && !ended_) {
    const Result r = reader_->Push(receptor_.Get(), IID_SoundReceptor);
    if (r == ErrMoreData) continue;
    // Read before End drops the receptor. A failure before the sound was described is put down to
    // the input, a later one to the delivery.
    const bool described = receptor_->Negotiated().described;
    End();
    if (r == Ok || r == kEnough) break;
    if (!described) throw InputFailure(name_, path_, r);
    throw Failure{FailureKind::Zel, r,
                  name_ + ": the import failed while delivering the sound: " + tool::ResultText(r)};
  }
  if (sink_->Done() && sink_->Full()) {
    // Everything wanted is in hand: the delivery need not go on.
    if (!ended_) End();
  }
  return sink_->Filled();
}

}  // namespace zel::python
