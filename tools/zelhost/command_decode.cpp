/*
 * Decodes one sound file to a WAV by driving a reader from the module the way a host application
 * would. RunDecode opens the output, then has Import attach the reader to the input and push the
 * sound through a receptor into a WavWriter. The writer asks for its layout through a callback
 * into Import, because the description does not exist until the reader has negotiated with the
 * receptor. The instance has to be released before the session finishes, and the output is
 * committed last, once the import and the session's own check have succeeded.
 */
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "commands.h"
#include "decode_options.h"
#include "decode_plan.h"
#include "output_file.h"
#include "platform/host/block_receptor.h"
#include "platform/host/file_source.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "progress.h"
#include "report.h"
#include "session.h"
#include "trace.h"
#include "wav_writer.h"

namespace zel::tool {
namespace {

// Decoded leaves the switch by break, so the final return serves it and also any value outside the
// enumerators.
host::Delivery DeliveryFor(DecodeMode mode) {
  switch (mode) {
    case DecodeMode::Plain: return host::Delivery::Plain;
    case DecodeMode::WholeFile: return host::Delivery::WholeFile;
    case DecodeMode::Decoded: break;
  }
  return host::Delivery::Decoded;
}

void Warn(const std::string& file, const std::string& text) {
  std::cerr << "zelhost: " << file << ": warning: " << text << "\n";
}

// One import of one file into one writer, as a host runs it: a reader of the
// class registered for the pattern, attached to the file, pushed into a
// receptor until the delivery ends. The trace is drained after every Push.
class Import {
 public:
  Import(Session& session, const DecodeOptions& options, Trace& trace)
      : session_(session), options_(options), trace_(trace) {}

  // The reader's answer: 0 when the whole sound went to the writer.
  Result Run(std::shared_ptr<host::Sink> sink) {
    const auto classId = session_.ClassForPattern("*.zel");
    if (!classId) return ErrNoClass;
    if (Result r = session_.Module().CreateInstance(*classId, &instance_)) return r;
    auto reader = instance_->Interface<SoundReader>(IID_SoundReader);
    if (!reader) return ErrNoInterface;
    auto source = session_.Host().FileAt(options_.input);
    trace_.Start();
    Result r = reader->SetSource(source.Get());
    // A refused source skips the delivery, but the detach below still runs; its own result is
    // dropped so that r keeps the first error.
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
    // Works while Push is still running, because negotiation_ points into the live receptor; the
    // layout callback in RunDecode depends on that. Null until the receptor has been described.
    return negotiation_ && negotiation_->described ? &negotiation_->description : nullptr;
  }
  // Where the header step found the data chunk: the description the
  // receptor gets counts from there.
  uint32_t DataPosition() const {
    return instance_ ? instance_->Record()->SavedDataPosition : 0;
  }

 private:
  Result InBlocks(SoundReader* reader, std::shared_ptr<host::Sink> sink) {
    auto receptor = host::Ref<host::BlockReceptor>::Adopt(
        new host::BlockReceptor(session_.Host(), DeliveryFor(options_.mode), options_.bufferBytes));
    receptor->SetSink(std::move(sink));
    negotiation_ = &receptor->Negotiated();
    Result r;
    // ErrMoreData means another Push is due. The same receptor serves each round, so what was
    // negotiated in the first one carries over to the rest.
    do {
      r = reader->Push(receptor.Get(), IID_SoundReceptor);
      trace_.Drain();
    } while (r == ErrMoreData);
    // The receptor's reference goes away on return, so the negotiation is copied and the pointer
    // moved to the copy; otherwise Description would read through a dangling pointer after Run.
    described_ = receptor->Negotiated();
    negotiation_ = &described_;
    return r;
  }

  Result Streamed(SoundReader* reader, std::shared_ptr<host::Sink> sink) {
    auto receptor = host::Ref<host::StreamReceptor>::Adopt(
        new host::StreamReceptor(session_.Host(), DeliveryFor(options_.mode), options_.bufferBytes));
    receptor->SetSink(std::move(sink));
    // The anchors are set before Push, which delivers the whole sound in one call. With both set,
    // the frame is applied after the time.
    if (options_.startSeconds) receptor->StartAtTime(*options_.startSeconds);
    if (options_.startFrame) receptor->StartAtFrame(*options_.startFrame);
    negotiation_ = &receptor->Negotiated();
    // There is no loop here to drain the trace between rounds; during this single call the
    // draining is done by the progress callback that RunDecode installs.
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
  const host::Negotiation* negotiation_ = nullptr;  // the live receptor's, then a copy
  host::Negotiation described_;
};

// Uses the error_code overload, so a missing or unreadable file gives 0 instead of an exception;
// the reader's own error then reports the problem.
uint64_t FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<uint64_t>(size);
}

// What the options ask that the file cannot give, said once it is known.
void WarnAboutTheFile(const DecodeOptions& options, const SoundDescription& d,
                      const WavWriter& writer) {
  const bool starts = (options.startSeconds && *options.startSeconds > 0) ||
                      (options.startFrame && *options.startFrame > 0);
  if (starts && int32_t{d.BytesPerFrame} == 0)
    Warn(options.input, "its frames have no size in bytes (" +
                            std::to_string(uint32_t{d.BitsPerSample}) +
                            "-bit samples), so the start anchor lands at the start of the sound");
  else if (starts && StartByte(d, options).value_or(0) >= uint32_t{d.DataSize})
    Warn(options.input, "the start is at or past the end of the sound; the output holds none");
  const uint32_t bits = d.BitsPerSample;
  if (options.mode == DecodeMode::Plain && bits != 8 && bits != 16)
    Warn(options.input, "--plain of " + std::to_string(bits) +
                            "-bit samples: the WAV holds the file's own bytes, not 16-bit sound");
  // With 1000 bytes promised, 900 received is reported as padded and 1200 as cut short; either way
  // the count given for the output is the promised 1000.
  if (writer.Mismatch()) {
    const uint64_t promised = writer.Layout().expectedBytes;
    Warn(options.input, "the sound came to " + std::to_string(writer.Received()) +
                            " bytes, not the " + std::to_string(promised) +
                            " its description gave; standard output holds " +
                            std::to_string(promised) +
                            (writer.Received() > promised ? " (cut short)" : " (padded with silence)"));
  }
}

// Returns the exit code, so a caller can report and leave in one statement.
int Failed(const std::string& file, const std::string& text) {
  std::cerr << "zelhost: " << file << ": " << text << "\n";
  return 1;
}

int RunDecode(const DecodeOptions& options) {
  Session session(ModulePath(options.module ? &*options.module : nullptr));
  session.RegisterDecoders();

  Result why = 0;
  std::string reason;
  auto output = OutputFile::Open(options.output, &why, &reason);
  if (!output) return Failed(options.output, ResultText(why) + ": " + reason);
  const std::string outputName = output->IsStandardOutput() ? "standard output" : options.output;

  Trace trace(session.Host().journal, options.trace);
  Import import(session, options, trace);
  const uint64_t fileBytes = FileBytes(options.input);
  // The callback captures import by reference and is evaluated when the writer asks, not here: at
  // this point nothing has been described and it would give an empty layout.
  auto writer = std::make_shared<WavWriter>(output->Sink(), output->Seekable(), [&] {
    const SoundDescription* d = import.Description();
    return d ? LayoutFor(*d, options, fileBytes, import.DataPosition()) : WavLayout{};
  });
  Progress progress(options.input, fileBytes);
  // Captures the writer's shared_ptr by reference; a copy held inside the writer's own callback
  // would keep the writer alive for good.
  writer->OnProgress([&](uint64_t done) {
    trace.Drain();
    progress.Update(done, writer->Layout().expectedBytes);
  });

  Result r = import.Run(writer);
  // Tells an output failure from an input one: a sink that refuses bytes may also make the import
  // fail, and the message should then name the output. After a successful import, Finish alone
  // decides.
  bool outputFailed = output->Sink().Failure() != 0 || writer->TooLarge();
  if (r == Ok) outputFailed = (r = writer->Finish()) != Ok;
  progress.End();
  // Tested ahead of the general failures, so the size limit gets its own words instead of a bare
  // result code.
  if (writer->TooLarge())
    return Failed(outputName, "the sound is more than a WAV file can hold (4 GiB of data)");
  if (r != Ok && outputFailed) {
    const std::string& cause = output->Sink().Reason();
    return Failed(outputName, ResultText(r) + (cause.empty() ? "" : ": " + cause));
  }
  if (r != Ok) return Failed(options.input, ResultText(r));
  if (const SoundDescription* d = import.Description()) WarnAboutTheFile(options, *d, *writer);

  import.Release();
  // Comes after Release, since a held instance would keep the session from finishing. A non-empty
  // text fails the run before the output is committed.
  const std::string problems = session.Finish();
  if (!problems.empty())
    return Failed(options.input, "internal error: the host did not get everything back:\n" + problems);
  if (Result c = output->Commit(&reason)) return Failed(outputName, ResultText(c) + ": " + reason);
  return 0;
}

}  // namespace

int Decode(const std::vector<std::string>& args) {
  const DecodeOptions options = ParseDecodeOptions(args);
  if (options.help) {
    std::cout << kDecodeHelp;
    return 0;
  }
  // Options are parsed outside the try, so an exception from parsing goes on to the caller, while
  // a session that cannot be set up ends here with exit code 1.
  try {
    return RunDecode(options);
  } catch (const SessionError& e) {
    std::cerr << "zelhost: " << e.message << "\n";
    return 1;
  }
}

}  // namespace zel::tool
