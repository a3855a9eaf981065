#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/zelhost/commands/time_option.h"

namespace zel::tool {

// What the receptor asks the reader for.
enum class DecodeMode {
  Decoded,    // the decoder's 16-bit samples
  Plain,      // the file's own samples in the host's form
  WholeFile,  // the file's bytes as they are
};

struct DecodeOptions {
  std::vector<std::string> inputs;  // as given; "-" is standard input
  std::string folder;               // -d: each output named after its input there
  unsigned jobs = 1;                // -j: processes sharing the files
  // The file at hand: one of the inputs, and where its sound goes.
  std::string input;
  std::string output;  // "-": standard output
  DecodeMode mode = DecodeMode::Decoded;
  bool viaStream = false;
  uint32_t bufferBytes = 65536;
  std::optional<TimeOption> startSeconds;
  std::optional<uint64_t> startFrame;
  std::optional<TimeOption> endSeconds;       // --end: the time the output ends at
  std::optional<TimeOption> durationSeconds;  // --duration: how long the output lasts
  bool noClobber = false;
  bool quiet = false;
  bool trace = false;
  std::optional<std::string> module;
  bool help = false;
};

// Throws UsageError for options that are unknown, malformed or at odds.
DecodeOptions ParseDecodeOptions(const std::vector<std::string>& args);

extern const char* const kDecodeHelp;

}  // namespace zel::tool
