/*
 * Holds decode's help text and turns its words into a DecodeOptions. ParseDecodeOptions reads the
 * options in groups (where the output goes, what is written, which part of the sound, how it is
 * delivered) and throws UsageError at the first value or combination that makes no sense. Times
 * and counts pass through the two small helpers, which tell an option left out from one that is
 * malformed. No sound is read here, so checks that depend on a file's format cannot be made at
 * this point.
 */
#include "tools/zelhost/commands/decode_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tools/zelhost/batch/batch.h"
#include "tools/zelhost/commands/command_line.h"
#include "tools/zelhost/output/folder_outputs.h"

namespace zel::tool {

const char* const kDecodeHelp =
    "usage: zelhost decode FILE -o OUT.wav [options]\n"
    "       zelhost decode FILE... -d FOLDER [options]\n"
    "Imports FILE through the module as a host does and writes what the host's\n"
    "receptor received as a little-endian WAV file.\n"
    "\n"
    "  FILE               a ZEL file; - (or a pipe named by its path, such as\n"
    "                     /dev/stdin) is read to its end first, as the module seeks\n"
    "  -o OUT.wav         the output: - for standard output (never a terminal);\n"
    "                     a link is written through to its target, a device or\n"
    "                     FIFO straight; a file appears only once it is complete,\n"
    "                     keeping an existing file's mode; nothing is left on failure\n"
    "  -d FOLDER          with one FILE or several: FOLDER/NAME.wav for each NAME.zel,\n"
    "                     one line per file; a failing file does not stop the others\n"
    "  -j, --jobs N       with -d: N processes share the files, each loading the\n"
    "                     module; the lines stay in the order of the files (default\n"
    "                     1; 0: one per core)\n"
    "  -n, --no-clobber   keep an existing output file (by default it is overwritten)\n"
    "  -q, --quiet        no progress, no warnings\n"
    "  --                 the end of the options (for a name that starts with -)\n"
    "  --via block        a SoundReceptor lends buffers, block after block (default)\n"
    "  --via stream       a SoundStreamReceptor is handed the stream and reads it\n"
    "  --plain            the file's own samples, no decoder: a PCM file's data chunk\n"
    "                     comes out unchanged (8-bit files make 8-bit WAVs); A-law\n"
    "                     and mu-law make A-law (tag 6) and mu-law (tag 7) WAVs; the\n"
    "                     speech codec keeps its own tag, which other tools do not\n"
    "                     decode (with a warning)\n"
    "  --whole-file       the file's bytes as delivered, header and all: the output\n"
    "                     is the input file, not a WAV of it\n"
    "  --buffer BYTES     the block receptor's buffer, or the stream receptor's read\n"
    "                     size (default 65536, at most 67108864); one the module\n"
    "                     cannot fill is its error\n"
    "  --start SECONDS    the output starts at this time (a decimal: times are\n"
    "                     rounded to the nearest frame, as sox rounds them) ...\n"
    "  --start-frame N    ... or at this sample frame (64 bits); either implies\n"
    "                     --via stream.\n"
    "                     Where the stream's anchors cannot place a frame (the speech\n"
    "                     codec), the sound is decoded from the start and what comes\n"
    "                     before is dropped\n"
    "  --end SECONDS      the output ends at this time ...\n"
    "  --duration SECONDS ... or lasts this long\n"
    "  --trace            every host call the module makes, on standard error\n"
    "  --module PATH      the module to load (default: the one next to zelhost)\n"
    "  --version          zelhost's version, and the module's with its path\n"
    "\n"
    "Without --plain or --whole-file the output holds the decoder's 16-bit samples.\n"
    "On a stream (a pipe, a device, a file appended to) the header's sizes are\n"
    "those the file's description gives, and the data is made to fit them; a file\n"
    "written from its first byte gets its header again at the end with the sizes\n"
    "that came. A progress line (percent, speed, time left) shows on a terminal\n"
    "for a run longer than a second. A reader that closes the pipe early ends the\n"
    "run quietly.\n"
    "Exit codes: 0 done; 1 a file or the output failed (the worst of several\n"
    "files); 2 a usage mistake; 3 a file is cut short: its data chunk runs past\n"
    "its end, and the output holds what it holds; 141 with -d, the reader of the\n"
    "lines went away (| head -1): every file was still converted.\n";

namespace {

std::optional<uint64_t> WholeNumber(const std::string& text) {
  // Only digits pass, because strtoull would also take leading blanks and a sign, and turns "-1"
  // into a huge number. Eighteen digits reach at most 999999999999999999, which fits in 64 bits,
  // so the conversion cannot overflow. Leading zeros count towards the 18.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::strtoull(text.c_str(), nullptr, 10);
}

// An option that was not given comes back empty; one that was given but does not parse throws. A
// caller can therefore read an empty result as "no limit asked for".
std::optional<TimeOption> SecondsOption(const CommandLine& line, const std::string& option) {
  const auto text = line.Value(option);
  if (!text) return std::nullopt;
  const auto value = TimeOption::Parse(*text);
  if (!value) throw UsageError{option + " takes a time in seconds, 0 or more (such as 1.5), not " + *text};
  return value;
}

}  // namespace

// The checks run in a fixed order, and the first that fails decides which message the user sees.
DecodeOptions ParseDecodeOptions(const std::vector<std::string>& args) {
  const CommandLine line(
      args,
      {"--help", "--plain", "--whole-file", "--trace", "-n", "--no-clobber", "-q", "--quiet"},
      {"-o", "-d", "--via", "--buffer", "--start", "--start-frame", "--end", "--duration",
       "--module", "-j", "--jobs"});
  DecodeOptions options;
  // The assignment is intended. Help leaves before the other checks, so --help works without a
  // FILE or an output; an unknown option is still refused, as CommandLine has already run.
  if ((options.help = line.Has("--help"))) return options;
  options.inputs = line.Positional();
  if (options.inputs.empty()) throw UsageError{"decode needs a FILE"};
  const auto output = line.Value("-o");
  const auto folder = line.Value("-d");
  if (output && folder) throw UsageError{"-o and -d do not go together"};
  // After this chain exactly one of folder and output is filled, and several inputs are possible
  // only with a folder.
  if (folder) {
    if (folder->empty()) throw UsageError{"-d needs a FOLDER"};
    options.folder = *folder;
  } else if (!output || output->empty()) {
    throw UsageError{"decode needs -o OUT.wav (or -o - for standard output, or -d FOLDER)"};
  } else if (options.inputs.size() > 1) {
    throw UsageError{"decode of several files needs -d FOLDER, not -o"};
  } else {
    options.output = *output;
  }
  // The list was found not empty above, so the first element exists.
  options.input = options.inputs[0];
  // The output names end in .wav here; the check covers the whole list before anything is decoded.
  if (folder) CheckFolderOutputs(options.folder, options.inputs, ".wav");

  // Without this check the second assignment below would silently win over the first.
  if (line.Has("--plain") && line.Has("--whole-file"))
    throw UsageError{"--plain and --whole-file do not go together"};
  if (line.Has("--plain")) options.mode = DecodeMode::Plain;
  if (line.Has("--whole-file")) options.mode = DecodeMode::WholeFile;

  if (const auto bytes = line.Value("--buffer")) {
    const auto n = WholeNumber(*bytes);
    // 64u << 20 is 67108864, the limit the message names. It also keeps the number well inside 32
    // bits, so the cast below loses nothing. Zero is refused, since a buffer of no bytes could not
    // move any sound.
    if (!n || *n == 0 || *n > (64u << 20))
      throw UsageError{"--buffer takes a byte count from 1 to 67108864, not " + *bytes};
    options.bufferBytes = static_cast<uint32_t>(*n);
  }

  options.startSeconds = SecondsOption(line, "--start");
  if (const auto frame = line.Value("--start-frame")) {
    // Kept in 64 bits, unlike the buffer size, and limited only by the 18 digits WholeNumber
    // takes.
    const auto n = WholeNumber(*frame);
    // Any frame a file can hold: 4-bit sound has more than 32 bits count.
    if (!n) throw UsageError{"--start-frame takes a frame number, 0 or more, not " + *frame};
    options.startFrame = *n;
  }
  options.endSeconds = SecondsOption(line, "--end");
  options.durationSeconds = SecondsOption(line, "--duration");
  // Asks whether a start was given, not how large it is: --start 0 counts as a start too, with all
  // that follows for --via.
  const bool starts = options.startSeconds || options.startFrame;
  if (options.startSeconds && options.startFrame)
    throw UsageError{"--start and --start-frame do not go together"};
  if (options.endSeconds && options.durationSeconds)
    throw UsageError{"--end and --duration do not go together"};
  // Only an end strictly before the start is refused: --start 5 --end 5 passes, --start 5 --end 4
  // does not. A --start-frame is not compared, because turning a frame into a time takes the
  // sample rate, which is not known here.
  if (options.endSeconds && options.startSeconds &&
      options.endSeconds->Seconds() < options.startSeconds->Seconds())
    throw UsageError{"--end comes before --start"};
  // A whole-file run delivers the bytes with their header and all, where a time has no place to
  // point to. The same holds for the end and the duration below.
  if (starts && options.mode == DecodeMode::WholeFile)
    throw UsageError{"--start does not go with --whole-file"};
  if ((options.endSeconds || options.durationSeconds) && options.mode == DecodeMode::WholeFile)
    throw UsageError{"--end and --duration do not go with --whole-file"};

  const auto via = line.Value("--via");
  // Compared letter for letter, so "Stream" is refused.
  if (via && *via != "block" && *via != "stream")
    throw UsageError{"--via takes block or stream, not " + *via};
  // Only a block delivery asked for in so many words conflicts with a start; when --via is left
  // out, the start chooses the stream by itself below.
  if (starts && via && *via == "block")
    throw UsageError{"--start needs --via stream: a block delivery starts at the beginning"};
  // --start 2 alone gives a stream, --via stream alone gives a stream, and neither gives the block
  // delivery.
  options.viaStream = starts || (via && *via == "stream");
  options.trace = line.Has("--trace");
  options.noClobber = line.Has("-n") || line.Has("--no-clobber");
  options.quiet = line.Has("-q") || line.Has("--quiet");
  // Stays empty when the option is left out, so the user's choice can still be told from the
  // default.
  options.module = line.Value("--module");
  options.jobs = JobsOption(line);
  return options;
}

}  // namespace zel::tool
