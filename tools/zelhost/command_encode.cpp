/*
 * Encodes a PCM WAV into a ZEL file block by block, so the sound is not held in memory. The input
 * is opened and the encoding planned before the output is touched; the header then precedes the
 * data. When neither the input's size is known nor the output can seek, the data goes to a spool
 * file first and is copied behind a header with the real size. A seekable output instead gets a
 * provisional header that is rewritten if the size turns out different. Failures while writing
 * abandon the output; success ends in Commit.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "output_file.h"
#include "platform/codec/catalogue.h"
#include "platform/codec/wav_reader.h"
#include "platform/codec/zel_file.h"
#include "report.h"
#include "spool_file.h"

#if defined(_WIN32)
// Either function takes a stream, an offset and an origin and returns 0 on success, which is what
// RewriteHeader tests.
#define ZEL_FSEEK _fseeki64
#else
#define ZEL_FSEEK fseeko
#endif

namespace zel::tool {
namespace {

constexpr const char* kEncodeHelp =
    "usage: zelhost encode IN.wav -o OUT.zel [--codec ima|ulaw|alaw|pcm16|pcm8] [--mono]\n"
    "Writes a ZEL file from a PCM WAV file: 8-, 16-, 24- or 32-bit integer or\n"
    "32-bit float samples (plain or extensible format), mono or stereo, converted\n"
    "to 16 bits (rounded to the nearest step, no dither) and coded with the codec.\n"
    "The file is read and written block by block: memory stays the same whatever\n"
    "its size. IN.wav may be - (standard input); -o - writes to standard output.\n"
    "  --codec C  ima (the default: the ZEL speech codec, mono only), ulaw, alaw,\n"
    "             pcm16 or pcm8; upper or lower case\n"
    "  --mono     mixes the channels down to one (the mean of each frame); a\n"
    "             stereo input needs it for ima\n"
    "Exit codes: 0 done, 1 failure (nothing written), 2 usage, 3 the input's data\n"
    "chunk runs past its end (what it holds is encoded, with a warning).\n";

struct EncodeOptions {
  std::string input;
  std::string output;
  std::string codec = "ima";
  bool mono = false;
};

std::string Lowered(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

EncodeOptions ParseEncodeOptions(const CommandLine& line) {
  EncodeOptions options;
  if (line.Positional().size() != 1) throw UsageError{"encode needs one IN.wav"};
  const auto output = line.Value("-o");
  if (!output) throw UsageError{"encode needs -o OUT.zel"};
  options.input = line.Positional()[0];
  options.output = *output;
  options.mono = line.Has("--mono");
  // Without the option the default name stands. A given name is lowered before the lookup, so
  // "PCM16" matches "pcm16", while the error quotes it as typed.
  if (const auto codec = line.Value("--codec")) {
    options.codec = Lowered(*codec);
    const auto entries = codec::Catalogue();
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const codec::CatalogueEntry& e) { return e.name == options.codec; }))
      throw UsageError{"unknown codec " + *codec + " (ima, ulaw, alaw, pcm16 or pcm8)"};
  }
  return options;
}

// "zelhost: FILE: what is wrong", then the result code where there is one.
int Failed(const std::string& file, const std::string& words, Result code = 0) {
  std::cerr << "zelhost: " << file << ": " << words << (code != 0 ? ": " + ResultText(code) : "")
            << "\n";
  return 1;
}

void Warn(const std::string& file, const std::string& words) {
  std::cerr << "zelhost: " << file << ": warning: " << words << "\n";
}

std::string Seconds(uint64_t bytes, const codec::WaveFormat& format) {
  // Widened to 64 bits before multiplying, so a large rate cannot overflow. For example 24000
  // bytes at 8000 Hz with a blockAlign of 2 give 16000 bytes a second and "1.500 s"; a zero rate
  // or blockAlign gives "0.000 s" instead of a division by zero.
  const uint64_t perSecond = uint64_t{format.sampleRate} * format.blockAlign;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s",
                perSecond == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(perSecond));
  return text;
}

// Writes the header again with the sizes that came, where the output is a
// file that can go back to its start.
Result RewriteHeader(host::FileSink& sink, const codec::WaveFormat& format, uint64_t dataBytes) {
  // Buffered sound has to reach the file before the position moves. The new header overwrites the
  // old one in place, so it must have the same length, hence the same format. Afterwards the
  // position is just behind the header, so nothing may be appended after this call.
  if (Result r = sink.Flush()) return r;
  if (ZEL_FSEEK(sink.File(), 0, SEEK_SET) != 0) return host::ErrWriteFault;
  const auto header = codec::WaveHeader(format, dataBytes);
  if (Result r = sink.Put(header.data(), header.size())) return r;
  return sink.Flush();
}

int RunEncode(const EncodeOptions& options) {
  const std::string inputName = options.input == "-" ? "standard input" : options.input;
  std::unique_ptr<codec::WavReader> reader;
  codec::EncodePlan plan;
  try {
    reader = std::make_unique<codec::WavReader>(options.input);
    // Both steps can throw WaveError, and both come before the output is opened, so an unusable
    // input leaves the output alone.
    plan = codec::PlanEncoding(reader->Format(), reader->HeldBytes(), options.codec, options.mono);
  } catch (const codec::WaveError& e) {
    return Failed(inputName, e.what());
  }

  Result why = 0;
  std::string reason;
  const auto output = OutputFile::Open(options.output, &why, &reason);
  if (!output) return Failed(options.output, "cannot write: " + reason, why);
  const std::string outputName = output->IsStandardOutput() ? "standard output" : options.output;
  host::FileSink& sink = output->Sink();
  // Prefers the sink's own reason and falls back on the shared reason string, which the spool's
  // CopyTo fills in.
  auto writeFailed = [&](Result r) {
    output->Abandon();
    const std::string& cause = sink.Reason().empty() ? reason : sink.Reason();
    return Failed(outputName, "cannot write" + (cause.empty() ? "" : ": " + cause), r);
  };

  // The header goes first, so a pipe gets the sizes before the sound: the
  // input's, when its size is known; else the sound is spooled to a
  // temporary file until all of it has come. A file is rewritten instead.
  std::unique_ptr<SpoolFile> spool;
  if (!reader->SizeKnown() && !output->Seekable()) {
    spool = SpoolFile::Create(&reason);
    if (!spool) return Failed(outputName, "cannot hold the sound until its size is known: " + reason);
  } else {
    // For an input of unknown size this header is provisional; the output is seekable then, and
    // the real size replaces it at the end.
    const auto header = codec::WaveHeader(plan.format, plan.dataBytes);
    if (Result r = sink.Put(header.data(), header.size())) return writeFailed(r);
  }
  // Records a refusal by the spool, since the callback can only hand a bool to the encoder. A
  // refusal by the sink is kept by the sink itself and read from Failure.
  bool spooled = true;
  uint64_t frames = 0;
  try {
    frames = codec::EncodeData(*reader, plan, [&](const uint8_t* bytes, size_t count) {
      if (spool) return spooled = spool->Put(bytes, count);
      return sink.Put(bytes, count) == 0;
    });
  } catch (const codec::WaveError& e) {
    output->Abandon();
    return Failed(inputName, e.what());
  }
  if (!spooled) {
    output->Abandon();
    return Failed(outputName, "cannot hold the sound until its size is known: the temporary file "
                              "refused it");
  }
  if (sink.Failure() != 0) return writeFailed(sink.Failure());
  // Counted from the frames that came, not from the plan. EncodedBytes takes samples over all
  // channels: 100 stereo frames are passed as 200.
  const uint64_t dataBytes = codec::EncodedBytes(*plan.entry, frames * plan.entry->channels);
  if (spool) {
    const auto header = codec::WaveHeader(plan.format, dataBytes);
    if (Result r = sink.Put(header.data(), header.size())) return writeFailed(r);
    // Drops older text, so that writeFailed cannot quote a reason from an earlier step.
    reason.clear();
    if (Result r = spool->CopyTo(sink, &reason)) return writeFailed(r);
  }
  // RIFF chunks are aligned to two bytes. The pad byte is not part of the chunk's size, so
  // dataBytes stays odd in the header: 101 bytes of data take 102 in the file.
  if (dataBytes & 1) {
    const uint8_t pad = 0;
    if (Result r = sink.Put(&pad, 1)) return writeFailed(r);
  }
  // A known input ends early only when it shrinks while it is read.
  if (!spool && dataBytes != plan.dataBytes) {
    // The pad is already written, so going back to the header is safe here. A pipe has passed the
    // header on and can only be warned about.
    if (output->Seekable()) {
      if (Result r = RewriteHeader(sink, plan.format, dataBytes)) return writeFailed(r);
    } else {
      Warn(outputName, "its header announces " + std::to_string(plan.dataBytes) +
                           " bytes of data; the input ended after " + std::to_string(frames) +
                           " frames, " + std::to_string(dataBytes) + " bytes of data");
    }
  }
  // Committed before the cut-short check, so exit code 3 still leaves a complete output holding
  // what the input had.
  if (Result r = output->Commit(&reason)) return Failed(outputName, "cannot write: " + reason, r);

  if (reader->SizeKnown() && reader->HeldBytes() < reader->DeclaredBytes()) {
    const codec::WaveFormat& in = reader->Format();
    Warn(inputName, "cut short: its data chunk announces " + std::to_string(reader->DeclaredBytes()) +
                        " bytes (" + Seconds(reader->DeclaredBytes(), in) + "), the file holds " +
                        std::to_string(reader->HeldBytes()) + " (" +
                        Seconds(reader->HeldBytes(), in) + "); encoded what it holds");
    return 3;
  }
  return 0;
}

}  // namespace

int Encode(const std::vector<std::string>& args) {
  // The first list holds the flags, the second the options that take a value. Help is answered
  // before parsing, so it works without an input or -o.
  const CommandLine line(args, {"--help", "--mono"}, {"-o", "--codec"});
  if (line.Has("--help")) {
    std::cout << kEncodeHelp;
    return 0;
  }
  return RunEncode(ParseEncodeOptions(line));
}

}  // namespace zel::tool
