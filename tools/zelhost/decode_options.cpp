/*
 * Turns the words after decode into a DecodeOptions and holds the command's help text. CommandLine
 * is told which options are flags and which take a value; the parser then checks the numbers with
 * two helpers, checks which options may go together, and throws UsageError at the first mistake.
 * It looks at no sound file, so a start that passes here may still lie past the end of the sound.
 */
#include "decode_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "command_line.h"

namespace zel::tool {

const char* const kDecodeHelp =
    "usage: zelhost decode FILE -o OUT.wav [options]\n"
    "Imports FILE through the module as a host does and writes what the host's\n"
    "receptor received as a little-endian PCM WAV file.\n"
    "\n"
    "  -o OUT.wav         the output; - for standard output. A file appears only\n"
    "                     once it is complete: nothing is left behind on failure\n"
    "  --via block        a SoundReceptor lends buffers, block after block (default)\n"
    "  --via stream       a SoundStreamReceptor is handed the stream and reads it\n"
    "  --plain            the file's own samples, no decoder: a PCM file's data\n"
    "                     chunk comes out unchanged (8-bit files make 8-bit WAVs)\n"
    "  --whole-file       the file's bytes as delivered, header and all: the output\n"
    "                     is the input file, not a WAV of it\n"
    "  --buffer BYTES     the block receptor's buffer, or the stream receptor's\n"
    "                     read size (default 65536, at most 67108864)\n"
    "  --start SECONDS    the stream receptor moves to this time first\n"
    "  --start-frame N    ... or to this sample frame; either implies --via stream.\n"
    "                     A codec whose frames have no size in bytes (4-bit IMA)\n"
    "                     lands at the start whatever is asked, with a warning\n"
    "  --trace            every host call the module makes, on standard error\n"
    "  --module PATH      the module to load (default: the one next to zelhost)\n"
    "\n"
    "Without --plain or --whole-file the output holds the decoder's 16-bit samples.\n"
    "On standard output the header's sizes are those the file's description gives\n"
    "(rewritten at the end when standard output is a file); a file's header is\n"
    "written at the end with the sizes that came.\n"
    "Exit codes: 0 done, 1 the import or the output failed, 2 a usage mistake.\n";

namespace {

// Digits only, so a sign, a space or a point gives none. The cap of 12 characters, leading zeros
// included, keeps the value below 10^12, so strtoull cannot overflow; callers check their own
// narrower range.
std::optional<uint64_t> WholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::strtoull(text.c_str(), nullptr, 10);
}

std::optional<double> Seconds(const std::string& text) {
  // strtod would read nothing from an empty text and return 0, with end at the final NUL, and the
  // checks below would pass it.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno for a number out of range but does not clear it, so a value left by an
  // earlier call would refuse good input.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // *end is not NUL when text follows the number (1.5s) or no number was found. isfinite turns
  // away inf and nan, which strtod reads; a form such as 1e3 passes as 1000.
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

}  // namespace

DecodeOptions ParseDecodeOptions(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--help", "--plain", "--whole-file", "--trace"},
                         {"-o", "--via", "--buffer", "--start", "--start-frame", "--module"});
  DecodeOptions options;
  // Help comes before the checks below, so decode --help without a FILE or -o is no mistake.
  if ((options.help = line.Has("--help"))) return options;
  if (line.Positional().size() != 1) throw UsageError{"decode needs one FILE"};
  options.input = line.Positional()[0];
  const auto output = line.Value("-o");
  if (!output || output->empty())
    throw UsageError{"decode needs -o OUT.wav (or -o - for standard output)"};
  options.output = *output;

  if (line.Has("--plain") && line.Has("--whole-file"))
    throw UsageError{"--plain and --whole-file do not go together"};
  if (line.Has("--plain")) options.mode = DecodeMode::Plain;
  if (line.Has("--whole-file")) options.mode = DecodeMode::WholeFile;

  if (const auto bytes = line.Value("--buffer")) {
    const auto n = WholeNumber(*bytes);
    // Compared in 64 bits, before the cast: 4294967297 cut to 32 bits would pass as 1.
    if (!n || *n == 0 || *n > (64u << 20))
      throw UsageError{"--buffer takes a byte count from 1 to 67108864, not " + *bytes};
    options.bufferBytes = static_cast<uint32_t>(*n);
  }

  if (const auto seconds = line.Value("--start")) {
    options.startSeconds = Seconds(*seconds);
    if (!options.startSeconds)
      throw UsageError{"--start takes a time in seconds, 0 or more, not " + *seconds};
  }
  if (const auto frame = line.Value("--start-frame")) {
    const auto n = WholeNumber(*frame);
    if (!n || *n > 0x7FFFFFFF)
      throw UsageError{"--start-frame takes a frame number from 0 to 2147483647, not " + *frame};
    options.startFrame = static_cast<int32_t>(*n);
  }
  // Tests whether an option was given, not its value: --start 0 counts as a start and selects the
  // stream receptor.
  const bool starts = options.startSeconds || options.startFrame;
  if (options.startSeconds && options.startFrame)
    throw UsageError{"--start and --start-frame do not go together"};
  if (starts && options.mode == DecodeMode::WholeFile)
    throw UsageError{"--start does not go with --whole-file"};

  const auto via = line.Value("--via");
  if (via && *via != "block" && *via != "stream")
    throw UsageError{"--via takes block or stream, not " + *via};
  if (starts && via && *via == "block")
    throw UsageError{"--start needs --via stream: a block delivery starts at the beginning"};
  // With a start, --via is by now either absent or stream, so this overrides no explicit choice.
  options.viaStream = starts || (via && *via == "stream");
  options.trace = line.Has("--trace");
  options.module = line.Value("--module");
  return options;
}

}  // namespace zel::tool
