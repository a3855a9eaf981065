#include <cstdio>
#include <fstream>
#include <vector>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "tools/zelhost/batch/batch.h"
#include "tools/zelhost/commands/commands.h"
#include "tools/zelhost/commands/decode_options.h"
#include "tools/zelhost/output/decode_plan.h"
#include "tools/zelhost/output/folder_outputs.h"
#include "tools/zelhost/input/input_facts.h"
#include "tools/zelhost/input/input_file.h"
#include "tools/zelhost/input/input_problem.h"
#include "tools/zelhost/text/messages.h"
#include "tools/zelhost/output/output_file.h"
#include "platform/codec/riff_head.h"
#include "platform/codec/wav_reader.h"
#include <zel/codec_records.h>
#include "platform/host/block_receptor.h"
#include "platform/host/file_source.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "tools/zelhost/text/info_fields.h"
#include "tools/zelhost/text/progress.h"
#include "tools/zelhost/text/report.h"
#include "tools/zelhost/commands/session.h"
#include "tools/zelhost/text/trace.h"
#include "tools/zelhost/output/trim_sink.h"
#include "tools/zelhost/output/wav_writer.h"
#include "platform/codec/utf8_path.h"

namespace zel::tool {
namespace {

host::Delivery DeliveryFor(DecodeMode mode) {
  switch (mode) {
    case DecodeMode::Plain: return host::Delivery::Plain;
    case DecodeMode::WholeFile: return host::Delivery::WholeFile;
    case DecodeMode::Decoded: break;
  }
  return host::Delivery::Decoded;
}

// One import of one file into one writer, as a host runs it: a reader of the
// class registered for the pattern, attached to the file, pushed into a
// receptor until the delivery ends. The trace is drained after every Push.
class Import {
 public:
  Import(Session& session, const DecodeOptions& options, Trace& trace)
      : session_(session), options_(options), trace_(trace) {}

  // The reader's answer: 0 when the whole sound went to the writer.
  // startTime: the --start anchor's time, from the rate the file's head gives.
  Result Run(const std::string& path, uint32_t dataPosition, std::optional<double> startTime,
             std::shared_ptr<host::Sink> sink) {
    startTime_ = startTime;
    const auto classId = session_.ClassForPattern("*.zel");
    if (!classId) return ErrNoClass;
    if (Result r = session_.Module().CreateInstance(*classId, &instance_)) return r;
    auto reader = instance_->Interface<SoundReader>(IID_SoundReader);
    if (!reader) return ErrNoInterface;
    dataPosition_ = dataPosition;
    auto source = session_.Host().FileAt(path);
    trace_.Start();
    Result r = reader->SetSource(source.Get());
    if (r == Ok) r = options_.viaStream ? Streamed(reader.Get(), std::move(sink))
                                        : InBlocks(reader.Get(), std::move(sink));
    reader->SetSource(nullptr);
    trace_.Stop();
    return r;
  }

  // Gives the instance back; the session cannot finish while it is held.
  void Release() { instance_.Reset(); }

  // What the receptor was told, once it has been.
  const SoundDescription* Description() const {
    return negotiation_ && negotiation_->described ? &negotiation_->description : nullptr;
  }
  // Where the data chunk starts in the file: the description the receptor
  // gets counts from there, so the tool reads it from the file itself.
  uint32_t DataPosition() const { return dataPosition_; }

 private:
  Result InBlocks(SoundReader* reader, std::shared_ptr<host::Sink> sink) {
    auto receptor = host::Ref<host::BlockReceptor>::Adopt(
        new host::BlockReceptor(session_.Host(), DeliveryFor(options_.mode), options_.bufferBytes));
    receptor->SetSink(std::move(sink));
    negotiation_ = &receptor->Negotiated();
    Result r;
    do {
      r = reader->Push(receptor.Get(), IID_SoundReceptor);
      trace_.Drain();
    } while (r == ErrMoreData);
    described_ = receptor->Negotiated();
    negotiation_ = &described_;
    return r;
  }

  Result Streamed(SoundReader* reader, std::shared_ptr<host::Sink> sink) {
    auto receptor = host::Ref<host::StreamReceptor>::Adopt(
        new host::StreamReceptor(session_.Host(), DeliveryFor(options_.mode), options_.bufferBytes));
    receptor->SetSink(std::move(sink));
    if (startTime_) receptor->StartAtTime(*startTime_);
    if (options_.startFrame) receptor->StartAtFrame(static_cast<int32_t>(StartAnchorFrame(options_)));
    negotiation_ = &receptor->Negotiated();
    const Result r = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
    trace_.Drain();
    described_ = receptor->Negotiated();
    negotiation_ = &described_;
    return r;
  }

  Session& session_;
  const DecodeOptions& options_;
  Trace& trace_;
  host::InstanceRef instance_;
  uint32_t dataPosition_ = 0;
  std::optional<double> startTime_;
  const host::Negotiation* negotiation_ = nullptr;  // the live receptor's, then a copy
  host::Negotiation described_;
};

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kCutShort = 3;

// What the options ask that the file cannot give, said once it is known.
void WarnAboutTheFile(const DecodeOptions& options, const SoundDescription& d, uint16_t formatTag,
                      const WavWriter& writer) {
  const std::string name = InputName(options.input);
  const bool starts = (options.startSeconds && !options.startSeconds->IsZero()) ||
                      (options.startFrame && *options.startFrame > 0);
  const bool pastTheEnd = int32_t{d.BytesPerFrame} == 0
                              ? StartFrame(d, options) >= FramesOf(d, uint32_t{d.DataSize})
                              : StartByte(d, options).value_or(UINT32_MAX) >= uint32_t{d.DataSize};
  if (starts && pastTheEnd)
    Warning(name, "the start is at or past the end of the sound; the output holds none");
  const uint32_t bits = d.BitsPerSample;
  if (options.mode == DecodeMode::Plain && formatTag != 1 && bits % 8 != 0)
    Warning(name, "--plain keeps the codec's own " + std::to_string(bits) +
                      "-bit samples under its format tag " + codec::FormatTagText(formatTag) +
                      ", which other tools do not decode");
  else if (options.mode == DecodeMode::Plain && formatTag == 1 && bits != 8 && bits != 16)
    Warning(name, "--plain of " + std::to_string(bits) +
                      "-bit samples: the WAV holds the file's own bytes, not 16-bit sound");
  if (writer.Mismatch()) {
    const uint64_t promised = writer.Layout().expectedBytes;
    Warning(name, "the sound came to " + std::to_string(writer.Received()) + " bytes, not the " +
                      std::to_string(promised) + " its description gave; the output holds " +
                      std::to_string(promised) +
                      (writer.Received() > promised ? " (cut short)" : " (padded with silence)"));
  }
}

// Why an import failed, in words: the file's fault when the header step
// failed, the delivery's after it.
std::string ImportProblem(const Import& import, const DecodeOptions& options,
                          const std::string& path, Result r) {
  if (import.Description() == nullptr) return InputProblem(path, r);
  if (r == ErrNotSupported)
    return "the module cannot deliver its sound in " +
           std::string(options.viaStream ? "reads" : "buffers") + " of " +
           std::to_string(options.bufferBytes) + (options.bufferBytes == 1 ? " byte" : " bytes") +
           " (see --buffer)";
  return "the import failed while delivering the sound";
}

// What DecodeInto answers when the output's folder ran out of room for the
// temporary file: nothing said yet, the run is to be made again with the
// temporary elsewhere.
constexpr int kAgainElsewhere = -1;

int DecodeInto(Session& session, const DecodeOptions& options, const InputFile* input,
               bool announce, bool elsewhere);

// Decodes options.input to options.output in the session: the exit code.
int DecodeOne(Session& session, const DecodeOptions& options, bool announce) {
  std::string problem;
  const auto input = InputFile::Open(options.input, &problem);
  if (!input) {
    Error(InputName(options.input), problem);
    return kFailed;
  }
  const int code = DecodeInto(session, options, input.get(), announce, false);
  return code == kAgainElsewhere ? DecodeInto(session, options, input.get(), announce, true) : code;
}

int DecodeInto(Session& session, const DecodeOptions& options, const InputFile* input,
               bool announce, bool elsewhere) {
  const std::string inputName = InputName(options.input);
  const std::string outputName = OutputName(options.output);
  Result why = 0;
  std::string reason;
  OutputChecks checks{input->Name() == "-" ? "" : input->Name(), options.noClobber};
  checks.temporaryElsewhere = elsewhere;
  auto output = OutputFile::Open(options.output, checks, &why, &reason);
  if (!output) {
    Error(outputName, reason, why);
    return kFailed;
  }

  Trace trace(session.Host().journal, options.trace);
  Import import(session, options, trace);
  const InputHead head = ReadInputHead(input->Path());
  const uint64_t fileBytes = head.fileBytes;
  const uint16_t formatTag = head.formatTag;
  auto writer = std::make_shared<WavWriter>(output->Sink(), output->Seekable(), [&] {
    const SoundDescription* d = import.Description();
    return d ? LayoutFor(*d, options, fileBytes, import.DataPosition(), formatTag) : WavLayout{};
  });
  auto trim = std::make_shared<TrimSink>(writer, [&] {
    const SoundDescription* d = import.Description();
    return d ? TrimFor(*d, options) : TrimPlan{};
  });
  Progress progress(inputName);
  writer->OnProgress([&](uint64_t done) {
    trace.Drain();
    progress.Update(done, writer->Layout().expectedBytes);
  });

  Result r = import.Run(input->Path(), head.dataPosition, StartAnchorTime(head.sampleRate, options), trim);
  if (r != Ok && trim->Enough()) r = Ok;  // the delivery was ended where the output ends
  bool outputFailed = output->Sink().Failure() != 0;
  if (r == Ok) outputFailed = (r = writer->Finish()) != Ok;
  progress.End();
  // A streamed file's header could not know its size: it is not cut short.
  const std::optional<Truncation> cut =
      import.Description() && !head.streamed
          ? TruncationOf(*import.Description(), fileBytes, import.DataPosition())
          : std::nullopt;
  import.Release();

  const std::string& refusal = !writer->Refusal().empty() ? writer->Refusal() : trim->Refusal();
  if (!refusal.empty()) {
    Error(inputName, refusal);
    return kFailed;
  }
  if (writer->TooLarge()) {
    Error(inputName, "the sound is more than a WAV file can hold (4 GiB of data)");
    return kFailed;
  }
  if (outputFailed && output->ReaderGone()) return kDone;  // the reader took what it wanted
  if (outputFailed && !elsewhere && output->OutOfRoomInFolder()) return kAgainElsewhere;
  if (r != Ok && outputFailed) {
    Error(outputName, "cannot write: " + WriteFailureWords(output->Sink().Reason()), r);
    return kFailed;
  }
  if (r != Ok) {
    Error(inputName, ImportProblem(import, options, input->Path(), r), r);
    return kFailed;
  }
  if (Result c = output->Commit(&reason)) {
    if (!elsewhere && output->OutOfRoomInFolder()) return kAgainElsewhere;
    Error(outputName, reason, c);
    return kFailed;
  }
  // Said once the output is made: a run made again says them once.
  if (import.Description()) WarnAboutTheFile(options, *import.Description(), formatTag, *writer);
  if (cut)
    Warning(inputName, "the file is cut short: its header announces " +
                           Seconds(cut->announcedSeconds) + " (" +
                           std::to_string(cut->announcedBytes) + " bytes of data), it holds " +
                           Seconds(cut->heldSeconds) + " (" + std::to_string(cut->heldBytes) +
                           " bytes), and the output holds that");
  if (announce && !Quiet())
    std::printf("%s: wrote %s%s\n", inputName.c_str(), outputName.c_str(),
                cut ? " (cut short)" : "");
  return cut ? kCutShort : kDone;
}

int RunDecode(const DecodeOptions& options) {
  std::optional<Session> session;
  BatchWork work;
  work.files = options.inputs.size();
  work.name = [&](size_t i) { return InputName(options.inputs[i]); };
  work.outputFolder = options.folder;
  work.begin = [&] {
    try {
      session.emplace(ModulePath(options.module ? &*options.module : nullptr));
      session->RegisterDecoders();
    } catch (const SessionError& e) {
      session.reset();
      std::cerr << "zelhost: " << e.message << "\n";
      return kFailed;
    }
    return kDone;
  };
  // What a file's run takes of the options, without the list of every input:
  // copied per file, that list would make a long batch's cost grow as the
  // square of its length.
  DecodeOptions each = options;
  each.inputs.clear();
  work.run = [&](size_t i) {
    DecodeOptions one = each;
    one.input = options.inputs[i];
    if (!options.folder.empty()) one.output = OutputInFolder(options.folder, one.input);
    const int code = DecodeOne(*session, one, !options.folder.empty());
    FlushText();
    return code;
  };
  work.end = [&] {
    const std::string problems = session->Finish();
    session.reset();
    if (problems.empty()) return kDone;
    Error(InputName(options.inputs.back()),
          "internal error: the host did not get everything back:\n" + problems);
    return kFailed;
  };
  return RunBatch(work, options.jobs);
}

}  // namespace

int Decode(const std::vector<std::string>& args) {
  const DecodeOptions options = ParseDecodeOptions(args);
  if (options.help) {
    std::cout << kDecodeHelp;
    return 0;
  }
  SetQuiet(options.quiet);
  if (!options.folder.empty()) {
    const std::string problem = FolderProblem(options.folder);
    if (!problem.empty()) {
      Error(options.folder, problem);
      return kFailed;
    }
  }
  try {
    return RunDecode(options);
  } catch (const SessionError& e) {
    std::cerr << "zelhost: " << e.message << "\n";
    return kFailed;
  }
}

}  // namespace zel::tool
