/*
 * Converts WAV input to ZEL files, one block at a time. Encode turns the words into an
 * EncodeOptions, then either runs one file through RunEncode or hands a list to RunBatch, which
 * calls RunEncode for each input. The work is in EncodeInto: it opens the reader, plans the
 * encoding, opens the output, writes header, sound and pad byte, puts the header right if the size
 * came out different, and commits last. Failures come back as exit codes, except usage mistakes,
 * which are thrown as UsageError before any conversion starts.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "tools/zelhost/batch/batch.h"
#include "tools/zelhost/commands/command_line.h"
#include "tools/zelhost/commands/commands.h"
#include "tools/zelhost/output/folder_outputs.h"
#include "tools/zelhost/text/messages.h"
#include "tools/zelhost/output/output_file.h"
#include "platform/codec/catalogue.h"
#include "platform/codec/wav_reader.h"
#include "platform/codec/zel_file.h"
#include "tools/zelhost/text/progress.h"
#include "tools/zelhost/output/spool_file.h"

#if defined(_WIN32)
// Plain fseek takes a long, which has 32 bits on Windows; this one takes a 64-bit offset.
#define ZEL_FSEEK _fseeki64
#else
#define ZEL_FSEEK fseeko
#endif

namespace zel::tool {
namespace {

constexpr const char* kEncodeHelp =
    "usage: zelhost encode IN.wav -o OUT.zel [--codec ima|ulaw|alaw|pcm16|pcm8] [--mono]\n"
    "                      [-n] [-q]\n"
    "       zelhost encode IN.wav... -d FOLDER [-j N] [options]\n"
    "Writes a ZEL file from a WAV file (RIFF, RF64 or Wave64): 8-, 16-, 24- or\n"
    "32-bit integer, 32- or 64-bit float, A-law or mu-law samples (plain or\n"
    "extensible format), mono or stereo, converted to 16 bits (or, for pcm8, to\n"
    "8, A-law or mu-law: rounded once) as sox -D converts them, and coded with\n"
    "the codec. A streamed WAV (a data size of 0xFFFFFFFF, or of 0 with no chunk\n"
    "counted after it) is read to the end of its input; a block align at odds\n"
    "with the samples is warned about and read as they lie. Coded sound\n"
    "(ima, ulaw, alaw) above 44100 Hz is refused: the import module reads it\n"
    "only up to there (--codec pcm16 takes any rate).\n"
    "The file is read and written block by block: memory stays the same whatever\n"
    "its size. IN.wav may be - (standard input); -o - writes to standard output.\n"
    "  --codec C  ima (the default: the ZEL speech codec, mono only), ulaw, alaw,\n"
    "             pcm16 or pcm8; upper or lower case\n"
    "  --mono     mixes the channels down to one (the mean of each frame); a\n"
    "             stereo input needs it for ima\n"
    "  -n, --no-clobber  keep an existing output file (by default it is overwritten)\n"
    "  -q, --quiet       no warnings, no progress\n"
    "  -d FOLDER         with one IN.wav or several: FOLDER/NAME.zel for each\n"
    "                    NAME.wav, one line per file; a failing file does not stop\n"
    "                    the others\n"
    "  -j, --jobs N      with -d: N processes share the files, the lines in the\n"
    "                    order of the files (default 1; 0: one per core)\n"
    "  --module PATH     accepted as on every command; encode loads no module\n"
    "  --                the end of the options (for a name that starts with -)\n"
    "The output is written as the path points (see zelhost decode --help).\n"
    "Exit codes: 0 done, 1 failure (nothing written), 2 usage, 3 the input's data\n"
    "chunk runs past its end (what it holds is encoded, with a warning); of\n"
    "several files, the worst; 141 with -d, the reader of the lines went away:\n"
    "every file was still converted.\n";

// Serves both ways of running: inputs, folder and jobs describe the batch, input and output the
// single file that EncodeInto works on. In a batch the last two are filled in again for each file.
struct EncodeOptions {
  std::vector<std::string> inputs;  // as given
  std::string folder;               // -d: each output named after its input there
  unsigned jobs = 1;
  // The file at hand, and where its ZEL file goes.
  std::string input;
  std::string output;
  std::string codec = "ima";
  bool mono = false;
  bool noClobber = false;
  bool quiet = false;
};

std::string Lowered(std::string text) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // a plain char gives for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Checks the options against each other and throws UsageError at the first conflict, so the code
// that runs afterwards can take exactly one of folder and -o as given.
EncodeOptions ParseEncodeOptions(const CommandLine& line) {
  EncodeOptions options;
  options.inputs = line.Positional();
  const auto output = line.Value("-o");
  const auto folder = line.Value("-d");
  if (output && folder) throw UsageError{"-o and -d do not go together"};
  if (folder) {
    if (options.inputs.empty()) throw UsageError{"encode needs an IN.wav"};
    if (folder->empty()) throw UsageError{"-d needs a FOLDER"};
    options.folder = *folder;
    // The whole list is checked against the folder before the first file is converted, not file by
    // file during the batch.
    CheckFolderOutputs(options.folder, options.inputs, ".zel");
  } else {
    if (options.inputs.size() != 1)
      throw UsageError{options.inputs.empty() ? "encode needs one IN.wav"
                                              : "encode of several files needs -d FOLDER, not -o"};
    if (!output) throw UsageError{"encode needs -o OUT.zel (or -d FOLDER)"};
    options.output = *output;
  }
  // Both branches above have refused an empty list, so the first element exists.
  options.input = options.inputs[0];
  options.jobs = JobsOption(line);
  options.mono = line.Has("--mono");
  options.noClobber = line.Has("-n") || line.Has("--no-clobber");
  options.quiet = line.Has("-q") || line.Has("--quiet");
  if (const auto codec = line.Value("--codec")) {
    // The lowered name is what gets compared and stored, so PCM16 is found as pcm16; the error
    // message shows the word as it was typed.
    options.codec = Lowered(*codec);
    const auto entries = codec::Catalogue();
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const codec::CatalogueEntry& e) { return e.name == options.codec; }))
      throw UsageError{"unknown codec " + *codec + " (ima, ulaw, alaw, pcm16 or pcm8)"};
  }
  return options;
}

// Gives a byte count as playing time in the given format: 88200 bytes at 44100 Hz with a block
// align of 2 are 88200 / 88200, or "1.000 s". The product is taken in 64 bits so that a high rate
// times a wide block cannot wrap, and a product of zero gives "0.000 s" instead of a division by
// zero.
std::string Seconds(uint64_t bytes, const codec::WaveFormat& format) {
  const uint64_t perSecond = uint64_t{format.sampleRate} * format.blockAlign;
  // Large enough for any 64-bit count: 20 digits, the point, 3 decimals, " s" and the final zero
  // make 27.
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s",
                perSecond == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(perSecond));
  return text;
}

// Writes the header again with the sizes that came, where the output is a
// file that can go back to its start.
Result RewriteHeader(host::FileSink& sink, const codec::WaveFormat& format, uint64_t dataBytes) {
  // What the sink still holds has to reach the file before the position moves, or it would land at
  // the start.
  if (Result r = sink.Flush()) return r;
  if (ZEL_FSEEK(sink.File(), 0, SEEK_SET) != 0) return host::ErrWriteFault;
  // Laid over the first header, with the sound right behind it, so it has to take the same number
  // of bytes.
  const auto header = codec::WaveHeader(format, dataBytes);
  if (Result r = sink.Put(header.data(), header.size())) return r;
  return sink.Flush();
}

// What EncodeInto answers when the output's folder ran out of room for the
// temporary file: nothing said yet, the run is to be made again with the
// temporary elsewhere (an input read by its path can be read again).
constexpr int kAgainElsewhere = -1;

// Makes one attempt at one file and returns its exit code (0, 1 or 3) or kAgainElsewhere. With
// elsewhere set it is the second attempt.
int EncodeInto(const EncodeOptions& options, bool elsewhere) {
  // False on the second attempt, which limits a file to two runs, and false for standard input,
  // whose bytes are gone once read.
  const bool mayRunAgain = !elsewhere && options.input != "-";
  const std::string inputName = InputName(options.input);
  const std::string outputName = OutputName(options.output);
  std::unique_ptr<codec::WavReader> reader;
  codec::EncodePlan plan;
  // Opening and planning come before the output is opened, so an input that cannot be encoded
  // leaves the output path untouched.
  try {
    reader = std::make_unique<codec::WavReader>(options.input);
    plan = codec::PlanEncoding(reader->Format(), reader->HeldBytes(), options.codec, options.mono);
  } catch (const codec::WaveError& e) {
    Error(inputName, e.what());
    return 1;
  }
  if (!plan.warning.empty()) Warning(inputName, plan.warning);

  Result why = 0;
  std::string reason;
  // "-" stands for standard input and not for a file of that name, so no input path is handed to
  // the checks.
  OutputChecks checks{options.input == "-" ? "" : options.input, options.noClobber};
  checks.temporaryElsewhere = elsewhere;
  const auto output = OutputFile::Open(options.output, checks, &why, &reason);
  if (!output) {
    Error(outputName, reason, why);
    return 1;
  }
  host::FileSink& sink = output->Sink();
  // Every failed write to the sink ends here. Both questions are put to the output before Abandon
  // gives it up. A second run comes first and is silent, a reader that closed its pipe counts as
  // success, and anything else is reported as exit code 1.
  auto writeFailed = [&](Result r) {
    const bool gone = output->ReaderGone();  // a closed pipe: the reader took what it wanted
    const bool again = mayRunAgain && output->OutOfRoomInFolder();
    output->Abandon();
    if (again) return kAgainElsewhere;
    if (gone) return 0;
    Error(outputName, "cannot write: " + WriteFailureWords(sink.Reason()), r);
    return 1;
  };

  // The header goes first, so a pipe gets the sizes before the sound: the
  // input's, when its size is known; else the sound is spooled to a
  // temporary file until all of it has come. A file is rewritten instead.
  std::unique_ptr<SpoolFile> spool;
  // Only an unknown size together with an output that cannot seek needs the spool. An unknown size
  // on a seekable output gets a provisional header here, and RewriteHeader replaces it once the
  // sound has been counted.
  if (!reader->SizeKnown() && !output->Seekable()) {
    spool = SpoolFile::Create(&reason);
    if (!spool) {
      Error(outputName, "cannot hold the sound until its size is known: " + reason);
      return 1;
    }
  } else {
    const auto header = codec::WaveHeader(plan.format, plan.dataBytes);
    if (Result r = sink.Put(header.data(), header.size())) return writeFailed(r);
  }
  Progress progress(inputName);
  // Kept apart from the sink's own failure, because the callback answers false for either and the
  // message afterwards has to name the right one.
  bool spooled = true;
  uint64_t written = 0, frames = 0;
  try {
    frames = codec::EncodeData(*reader, plan, [&](const uint8_t* bytes, size_t count) {
      progress.Update(written += count, plan.dataBytes);
      // The assignment is intended: the answer goes to the encoder and is also kept for the check
      // after the loop.
      if (spool) return spooled = spool->Put(bytes, count);
      return sink.Put(bytes, count) == 0;
    });
  } catch (const codec::WaveError& e) {
    // The progress display is ended before the error is printed.
    progress.End();
    output->Abandon();
    Error(inputName, e.what());
    return 1;
  }
  progress.End();
  // Tested before the sink: with a spool nothing has been sent to the sink yet, so its Failure()
  // would not show this.
  if (!spooled) {
    output->Abandon();
    Error(outputName, "cannot hold the sound until its size is known: the temporary file refused it");
    return 1;
  }
  if (sink.Failure() != 0) return writeFailed(sink.Failure());
  // Computed from the frames that really came, not from the plan. Frames times channels gives
  // samples: 1000 stereo frames are 2000 samples.
  const uint64_t dataBytes = codec::EncodedBytes(*plan.entry, frames * plan.entry->channels);
  if (spool) {
    // All the sound has come, so the header can carry the true size before the spooled bytes
    // follow it.
    const auto header = codec::WaveHeader(plan.format, dataBytes);
    if (Result r = sink.Put(header.data(), header.size())) return writeFailed(r);
    reason.clear();
    if (Result r = spool->CopyTo(sink, &reason)) {
      // The copy can fail on either side. A failure recorded by the sink is a write error and is
      // treated as one; otherwise it was the temporary file that could not be read.
      if (sink.Failure() != 0) return writeFailed(r);
      output->Abandon();
      Error(outputName, "cannot read the sound back from its temporary file: " + reason, r);
      return 1;
    }
  }
  // RIFF chunks are padded to an even length, and the pad is not counted in the chunk's size: 4001
  // bytes of data take 4002 in the output while the header says 4001. It has to be written before
  // RewriteHeader, which leaves the position just behind the header.
  if (dataBytes & 1) {
    const uint8_t pad = 0;
    if (Result r = sink.Put(&pad, 1)) return writeFailed(r);
  }
  // A known input ends early only when it shrinks while it is read.
  if (!spool && dataBytes != plan.dataBytes) {
    // A header already sent down a pipe cannot be taken back, so there the mismatch is only warned
    // about.
    if (output->Seekable()) {
      if (Result r = RewriteHeader(sink, plan.format, dataBytes)) return writeFailed(r);
    } else {
      Warning(outputName, "its header announces " + std::to_string(plan.dataBytes) +
                              " bytes of data; the input ended after " + std::to_string(frames) +
                              " frames, " + std::to_string(dataBytes) + " bytes of data");
    }
  }
  // Commit can fail where every write went well, so its failure gets the same three answers as in
  // writeFailed: a quiet end, a second run, or an error.
  if (Result r = output->Commit(&reason)) {
    if (output->ReaderGone()) return 0;
    if (mayRunAgain && output->OutOfRoomInFolder()) return kAgainElsewhere;
    Error(outputName, reason, r);
    return 1;
  }

  // By path or by pipe alike: what the input held, once read to its end.
  if (reader->CutShort()) {
    // Both counts are bytes of the input's data, so they are turned into seconds with the input's
    // format and not with the plan's.
    const codec::WaveFormat& in = reader->Format();
    Warning(inputName, "the file is cut short: its header announces " +
                           Seconds(reader->DeclaredBytes(), in) + " (" +
                           std::to_string(reader->DeclaredBytes()) + " bytes of data), it holds " +
                           Seconds(reader->DataRead(), in) + " (" +
                           std::to_string(reader->DataRead()) + " bytes), and the output holds that");
    // The output is already committed at this point: 3 reports a short input, not a missing
    // result.
    return 3;
  }
  return 0;
}

// Hides the second attempt from callers. kAgainElsewhere does not leave this function, since the
// second call runs with mayRunAgain false.
int RunEncode(const EncodeOptions& options) {
  const int code = EncodeInto(options, false);
  return code == kAgainElsewhere ? EncodeInto(options, true) : code;
}

// Each input into the folder, one line each: the worst exit code.
int EncodeIntoFolder(const EncodeOptions& options) {
  // Checked once for the whole batch, so a bad folder gives one error instead of one for each
  // input.
  const std::string problem = FolderProblem(options.folder);
  if (!problem.empty()) {
    Error(options.folder, problem);
    return 1;
  }
  // What a file's run takes of the options, without the list of every input:
  // copied per file, that list would make a long batch's cost grow as the
  // square of its length.
  EncodeOptions each = options;
  each.inputs.clear();
  BatchWork work;
  work.files = options.inputs.size();
  // The lambdas hold references to options and each, which is sound because RunBatch returns
  // before this function does.
  work.name = [&](size_t i) { return InputName(options.inputs[i]); };
  work.outputFolder = options.folder;
  // Encoding loads no module, so there is nothing to set up or put away around the files.
  work.begin = work.end = [] { return 0; };
  work.run = [&](size_t i) {
    EncodeOptions one = each;
    one.input = options.inputs[i];
    one.output = OutputInFolder(options.folder, one.input, ".zel");
    const int code = RunEncode(one);
    // Code 1 has had its error message already and gets no line. Code 3 did write an output, so it
    // gets one, marked as cut short.
    if (code != 1 && !Quiet())
      std::printf("%s: wrote %s%s\n", InputName(one.input).c_str(), one.output.c_str(),
                  code == 3 ? " (cut short)" : "");
    FlushText();
    return code;
  };
  return RunBatch(work, options.jobs);
}

}  // namespace

int Encode(const std::vector<std::string>& args) {
  // --module has to be listed although encode loads none: CommandLine refuses any option it is not
  // told about.
  const CommandLine line(args, {"--help", "--mono", "-n", "--no-clobber", "-q", "--quiet"},
                         {"-o", "-d", "--codec", "-j", "--jobs", "--module"});
  if (line.Has("--help")) {
    std::cout << kEncodeHelp;
    return 0;
  }
  const EncodeOptions options = ParseEncodeOptions(line);
  // Set before any work starts, because the batch's lines ask Quiet() instead of looking at the
  // options.
  SetQuiet(options.quiet);
  // An empty folder can stand for "no -d" because the parser refuses an empty FOLDER.
  return options.folder.empty() ? RunEncode(options) : EncodeIntoFolder(options);
}

}  // namespace zel::tool
