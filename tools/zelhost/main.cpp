/*
 * Runs the command named by the first argument and turns its outcome into the exit status. Each
 * command's function gets the arguments after its name, and what it returns is the status. A
 * command line that is wrong ends with 2, whether found here or thrown by a command as UsageError;
 * another standard exception ends with 1.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "validate/command_validate.h"

namespace {

constexpr const char* kUsage =
    "usage: zelhost COMMAND [options]\n"
    "Loads the ZEL import module as a host would and drives it.\n"
    "\n"
    "commands:\n"
    "  formats           register the module's class and print what it registered\n"
    "  info FILE         parse a ZEL file's header and print its description\n"
    "  decode FILE -o OUT.wav\n"
    "                    import a ZEL file and write the sound as a WAV file\n"
    "  encode IN.wav -o OUT.zel --codec ima|ulaw|alaw|pcm16\n"
    "                    write a ZEL file from a 16-bit PCM WAV file\n"
    "  validate [MODULE] check a ZEL import module, each check in a process of its own\n"
    "\n"
    "`zelhost COMMAND --help` describes a command's options.\n";

}  // namespace

int main(int argc, char** argv) {
  // Leaves out the program's own name, so args[0] is the command; argc must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Only when asked for is the usage the output; after a mistake it is the
  // error message, so nothing reaches a pipe that expects a command's output.
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    return 0;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (args[0] == "formats") return zel::tool::Formats(rest);
    if (args[0] == "info") return zel::tool::Info(rest);
    if (args[0] == "decode") return zel::tool::Decode(rest);
    if (args[0] == "encode") return zel::tool::Encode(rest);
    if (args[0] == "validate") return zel::validate::Validate(rest);
    // Accepted like the others but absent from kUsage, so the help does not show it.
    if (args[0] == "__validate-check") return zel::validate::ValidateCheck(rest);
    std::cerr << "zelhost: unknown command " << args[0] << "\n" << kUsage;
    return 2;
  } catch (const zel::tool::UsageError& e) {
    // args[0] exists here, because an empty command line returned before the try.
    std::cerr << "zelhost: " << e.message << " (see zelhost " << args[0] << " --help)\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "zelhost: " << e.what() << "\n";
    return 1;
  }
}
