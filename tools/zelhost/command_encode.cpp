#include <filesystem>
#include <iostream>

#include "commands.h"
#include "command_line.h"
#include "platform/codec/zel_file.h"

namespace zel::tool {

constexpr const char* kEncodeHelp =
    "usage: zelhost encode IN.wav -o OUT.zel --codec ima|ulaw|alaw|pcm16\n"
    "Writes a ZEL file from a 16-bit PCM WAV file (mono for ima).\n";

int Encode(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--help"}, {"-o", "--codec"});
  if (line.Has("--help")) {
    std::cout << kEncodeHelp;
    return 0;
  }
  const auto output = line.Value("-o");
  const auto codec = line.Value("--codec");
  if (line.Positional().size() != 1 || !output || !codec)
    throw UsageError{"encode needs IN.wav, -o OUT.zel and --codec"};
  static const std::set<std::string> kCodecs = {"ima", "ulaw", "alaw", "pcm16"};
  if (!kCodecs.count(*codec)) throw UsageError{"unknown codec " + *codec};

  const std::string& input = line.Positional()[0];
  std::error_code ignored;
  const bool existed = std::filesystem::exists(*output, ignored);
  try {
    codec::EncodeZelFile(input, *output, *codec);
  } catch (const std::exception& e) {
    // A half-written new file does not stay behind.
    if (!existed) std::filesystem::remove(*output, ignored);
    std::cerr << "zelhost: " << input << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zel::tool
