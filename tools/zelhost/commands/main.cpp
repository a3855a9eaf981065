#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/zelhost/commands/command_line.h"
#include "tools/zelhost/commands/commands.h"
#include "tools/zelhost/text/messages.h"
#include "tools/zelhost/commands/session.h"
#include "validate/command_validate.h"
#include "tools/zelhost/commands/version.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

constexpr const char* kUsage =
    "usage: zelhost COMMAND [options]\n"
    "Loads the ZEL import module as a host would and drives it.\n"
    "\n"
    "commands:\n"
    "  formats           register the module's class and print what it registered\n"
    "  info FILE...      parse ZEL files' headers and print their descriptions\n"
    "  decode FILE -o OUT.wav | FILE... -d FOLDER\n"
    "                    import ZEL files and write their sound as WAV files\n"
    "  encode IN.wav -o OUT.zel [--codec ima|ulaw|alaw|pcm16|pcm8] [--mono]\n"
    "                    write a ZEL file from a WAV file (PCM, float, A-law, mu-law)\n"
    "  validate [MODULE] check a ZEL import module, each check in a process of its own\n"
    "\n"
    "`zelhost COMMAND --help` (or `zelhost help COMMAND`) describes a command's\n"
    "options. --version shows the versions of zelhost and of the module it loads\n"
    "(with --module PATH, that module's). Options may come before COMMAND too:\n"
    "`zelhost --module PATH decode ...` is `zelhost decode --module PATH ...`.\n"
    "Exit codes: 0 done, 1 failure, 2 a usage mistake, 3 a file cut short,\n"
    "141 the reader of the lines on standard output went away (every file was\n"
    "still converted).\n";

const char* const kCommands[] = {"formats", "info", "decode", "encode", "validate", "__validate-check"};

// An option word, not a command: help is asked for as a command is.
bool IsOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && word != "--" && word != "--help" && word != "-h";
}

// The options of any command that take the next word as their value.
bool TakesValue(const std::string& option) {
  static const char* const kValued[] = {
      "--module", "-o",        "-d",      "--codec",   "-j",        "--jobs",    "--via",
      "--buffer", "--start",   "--start-frame",        "--end",     "--duration", "--include",
      "--exclude", "--skip-file", "--junit", "--timeout", "--seed",   "--samples", "--fuzz",
      "--rules"};
  return std::find(std::begin(kValued), std::end(kValued), option) != std::end(kValued);
}

int Run(const std::string& command, const std::vector<std::string>& rest) {
  if (command == "formats") return zel::tool::Formats(rest);
  if (command == "info") return zel::tool::Info(rest);
  if (command == "decode") return zel::tool::Decode(rest);
  if (command == "validate") return zel::validate::Validate(rest);
  if (command == "__validate-check") return zel::validate::ValidateCheck(rest);
  return zel::tool::Encode(rest);
}

// zelhost's version, then the module's, read from the module file.
int Version(const std::vector<std::string>& args) {
  const auto option = std::find(args.begin(), args.end(), "--module");
  const std::string* named = option != args.end() && option + 1 != args.end() ? &*(option + 1) : nullptr;
  const std::string module = zel::tool::ModulePath(named);
  std::cout << "zelhost " << zel::tool::ToolVersion() << "\n";
  const auto version = zel::tool::ModuleVersion(module);
  if (!version) {
    std::cout << "module: no version found in " << module << "\n";
    return 1;
  }
  std::cout << "module " << *version << " " << module << "\n";
  return 0;
}

int Main(const std::vector<std::string>& args) {
  // Only when asked for is the usage the output; after a mistake it is the
  // error message, so nothing reaches a pipe that expects a command's output.
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  // Options end at "--": a file may be called --version.
  const std::vector<std::string> options(args.begin(), std::find(args.begin(), args.end(), "--"));
  if (std::find(options.begin(), options.end(), "--version") != options.end()) return Version(options);
  // Options before the command go to it, as if written after it: `zelhost
  // --module M decode ...` is `zelhost decode --module M ...`.
  std::vector<std::string> leading;
  size_t at = 0;
  for (; at < args.size() && IsOption(args[at]); ++at) {
    leading.push_back(args[at]);
    if (TakesValue(args[at]) && at + 1 < args.size()) leading.push_back(args[++at]);
  }
  if (at == args.size()) {
    std::cerr << "zelhost: " << leading[0] << " goes with a command, before or after it\n" << kUsage;
    return 2;
  }
  const std::vector<std::string> words(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
  const bool help = words[0] == "--help" || words[0] == "-h" || words[0] == "help";
  if (help && words.size() == 1) {
    std::cout << kUsage;
    return 0;
  }
  // `help CMD` is `CMD --help`.
  const std::string command = help ? words[1] : words[0];
  const bool known = std::find(std::begin(kCommands), std::end(kCommands), command) != std::end(kCommands);
  if (!known) {
    std::cerr << "zelhost: unknown command " << command << "\n" << kUsage;
    return 2;
  }
  // validate names its module as its first word, the others with --module.
  if (command == "validate" && leading.size() >= 2 && leading[0] == "--module") leading.erase(leading.begin());
  std::vector<std::string> rest = leading;
  if (help)
    rest.push_back("--help");
  else
    rest.insert(rest.end(), words.begin() + 1, words.end());
  try {
    return Run(command, rest);
  } catch (const zel::tool::UsageError& e) {
    std::cerr << "zelhost: " << e.message << " (see zelhost " << command << " --help)\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "zelhost: " << e.what() << "\n";
    return 1;
  }
}

// What went to standard output as text (help, a version, info, the lines of
// a batch) must have got there: a run whose output was lost has failed.
// Sound written there is its command's to answer for.
int Flushed(int code) {
  if (zel::tool::StandardOutputTaken()) return code;
  // The standard streams share stdio's buffer, so its flush comes first,
  // while the system's reason is still to be had.
  const int cause = zel::tool::FlushText();
  std::cout.flush();
  if (cause == 0 && std::cout.good() && !std::ferror(stdout)) return code;
  if (cause == EPIPE && code != 2) {
    std::cerr << "zelhost: standard output: its reader went away, so lines were lost; "
                 "every file was still converted\n";
    return code == 0 ? zel::tool::kLinesLostExit : code;
  }
  if (code == 1 || code == 2) return code;  // said already
  std::cerr << "zelhost: standard output: cannot write"
            << (cause != 0 ? std::string(": ") + std::strerror(cause) : std::string()) << "\n";
  return 1;
}

// The words of the command line, in UTF-8: on Windows read as wide
// characters, so a name in any script arrives whole.
std::vector<std::string> Arguments(int argc, char** argv) {
#if defined(_WIN32)
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    std::vector<std::string> words;
    for (int i = 1; i < count; ++i) {
      const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      std::string word(bytes > 0 ? static_cast<size_t>(bytes) : 1, '\0');
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, word.data(), bytes, nullptr, nullptr);
      word.resize(word.size() - 1);
      words.push_back(std::move(word));
    }
    LocalFree(wide);
    return words;
  }
#endif
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
#if !defined(_WIN32)
  // A file that grows past the size limit (ulimit -f) fails its write with
  // EFBIG, which the run reports, naming the limit, and undoes as any failed
  // write; the signal would end the run without a word.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return Flushed(Main(Arguments(argc, argv)));
}
