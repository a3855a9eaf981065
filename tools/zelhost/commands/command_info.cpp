/*
 * Runs the module's header step on each file and prints the description it gives, as key and value
 * lines or as JSON. Info opens one Session for all the files and calls InfoOf for each; InfoOf
 * finds a path the module can open, asks the module for the description, then reads the file's
 * head itself to see how much data is really there. Reports are gathered in one string and printed
 * after the last file, while errors and warnings are given along the way. The worst verdict
 * decides the exit code.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "tools/zelhost/commands/command_line.h"
#include "tools/zelhost/input/header_step.h"
#include "tools/zelhost/commands/commands.h"
#include "tools/zelhost/text/info_fields.h"
#include "tools/zelhost/input/input_facts.h"
#include "tools/zelhost/input/input_file.h"
#include "tools/zelhost/input/input_problem.h"
#include "tools/zelhost/text/messages.h"
#include "platform/codec/riff_head.h"
#include "platform/host/file_source.h"
#include "platform/host/ref.h"
#include <zel/codec_records.h>
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "tools/zelhost/text/report.h"
#include "tools/zelhost/commands/session.h"
#include "tools/zelhost/text/trace.h"
#include "platform/codec/utf8_path.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zel::tool {
namespace {

constexpr const char* kInfoHelp =
    "usage: zelhost info FILE... [--json] [--trace] [--module PATH] [-q]\n"
    "Runs the module's header step on each FILE and prints what it found: a\n"
    "block of key: value lines per file (the file, the codec by name, the\n"
    "format tag in hex, the description's fields (frame_count in 64 bits, with\n"
    "module_frame_count beside it where the module's own count, which stops at\n"
    "2147483647, differs), and whether the data chunk\n"
    "runs past the end of the file: truncated, held_data_size,\n"
    "held_duration_seconds), blocks apart by an empty line. With --json one\n"
    "object for one FILE, an array of objects, in order, for several; a file\n"
    "that fails is {\"file\": ..., \"error\": ...}, alone as in the array.\n"
    "Each file is opened by the reader itself (its OpenSource), as an import\n"
    "opens it.\n"
    "Each FILE is read where it lies: a folder, pipe or device is refused.\n"
    "FILE - is standard input: read where it lies when it is a file, else (a\n"
    "pipe, a file read from an offset) copied to a temporary file first.\n"
    "  --trace   every host call the module makes, on standard error\n"
    "  -q, --quiet  no warnings\n"
    "  --        the end of the options (for a name that starts with -)\n"
    "Exit codes: 0 done, 1 a file could not be read (the others are still\n"
    "shown), 2 usage, 3 a file's data chunk runs past its end (with a warning).\n";

// The order matters: Info keeps the worst verdict with std::max, so a graver outcome has to come
// later in the list.
enum class Verdict { Done, Truncated, Failed };

struct FileReport {
  // Starts as failed, so an early return in InfoOf only has to fill in the error.
  Verdict verdict = Verdict::Failed;
  std::vector<Field> fields;
  std::string error;
};

// Standard input as a path the module can open where it lies: a regular
// file read from its first byte. Empty for anything else (a pipe, a file
// read from an offset), which is copied first, as decode copies it.
std::string StandardInputInPlace() {
#if defined(_WIN32)
  return "";
#else
  struct stat status;
  // lseek with an offset of 0 from SEEK_CUR moves nothing and reports the position. If a caller
  // has already read 100 bytes, opening the file by path could start again at byte 0 and show data
  // that was meant to be skipped, so such input is copied instead.
  if (fstat(0, &status) != 0 || !S_ISREG(status.st_mode) || lseek(0, 0, SEEK_CUR) != 0) return "";
  return "/dev/stdin";
#endif
}

FileReport InfoOf(Session& session, const std::string& path) {
  FileReport report;
  const bool standardInput = path == "-";
  // "-" is not a path, so only real names are tested.
  if (std::string words = standardInput ? "" : NotAFile(path); !words.empty()) {
    report.error = words;
    return report;
  }
  std::string problem;
  std::unique_ptr<InputFile> input;
  const std::string inPlace = standardInput ? StandardInputInPlace() : "";
  // InputFile is opened only when there is no in-place path; the || operator's short cut leaves
  // input null for standard input that can be read where it lies.
  if (inPlace.empty() && !(input = InputFile::Open(path, &problem))) {
    report.error = problem;
    return report;
  }
  // Refers into input or inPlace, so both have to live until the last use of the path below.
  const std::string& at = input ? input->Path() : inPlace;
  SoundDescription d{};
  if (Result r = HeaderThroughReader(session.Host(), session.Instance(), at, &d); r != Ok) {
    report.error = InputProblem(path, r) + ": " + ResultText(r);
    return report;
  }
  // A second look at the same file, apart from the module's: the description says what the header
  // announces, this says what the file holds.
  const InputHead head = ReadInputHead(at);
  const HeldData held = HeldDataOf(d, head.fileBytes, head.streamed);
  report.fields = InfoFields(path, d, CodecOf(at), head.formatTag, held);
  report.verdict = held.truncated ? Verdict::Truncated : Verdict::Done;
  if (held.truncated) {
    char text[256];
    // The casts give printf exactly the types its formats name; a 64-bit count passed for %u would
    // spoil the arguments after it.
    std::snprintf(text, sizeof text,
                  "the file is cut short: its header announces %.3f s (%u bytes of data), "
                  "it holds %.3f s (%llu bytes)",
                  SecondsOf(d, uint32_t{d.DataSize}), static_cast<unsigned>(uint32_t{d.DataSize}),
                  SecondsOf(d, held.bytes), static_cast<unsigned long long>(held.bytes));
    // Only a warning: the report goes back with all its fields, and the verdict carries the news
    // to the exit code.
    Warning(path, text);
  }
  return report;
}

}  // namespace

int Info(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--help", "--json", "--trace", "-q", "--quiet"}, {"--module"});
  if (line.Has("--help")) {
    std::cout << kInfoHelp;
    return 0;
  }
  const std::vector<std::string>& paths = line.Positional();
  if (paths.empty()) throw UsageError{"info needs a FILE"};
  SetQuiet(line.Has("-q") || line.Has("--quiet"));
  const bool json = line.Has("--json");
  const bool several = paths.size() > 1;
  const auto modulePath = line.Value("--module");
  Verdict worst = Verdict::Done;
  try {
    Session session(ModulePath(modulePath ? &*modulePath : nullptr));
    // Declared after the session whose journal it uses, so it is destroyed before it.
    Trace trace(session.Host().journal, line.Has("--trace"));
    std::string out = json && several ? "[\n" : "";
    // Tells whether a report has been put out yet, not whether a file has been tried. A failed
    // file skipped in text mode therefore leaves no stray empty line.
    bool first = true;
    trace.Start();
    for (const std::string& path : paths) {
      const FileReport report = InfoOf(session, path);
      // Drained after each file and before its error is printed, so the calls that led to a
      // failure come ahead of it.
      trace.Drain();
      worst = std::max(worst, report.verdict);
      if (report.verdict == Verdict::Failed) Error(path, report.error);
      // In text mode a failure shows only on standard error. In JSON it keeps its place, so the
      // array has one object for each FILE, in order.
      if (report.verdict == Verdict::Failed && !json) continue;
      if (!first) out += json ? ",\n" : "\n";
      first = false;
      if (!json) {
        out += KeyValueLines(report.fields);
        continue;
      }
      std::string object = report.verdict == Verdict::Failed
                               ? JsonObject({{"file", path, false}, {"error", report.error, false}})
                               : JsonObject(report.fields);
      // JsonObject ends its text with a newline, which would stand between the object and the
      // comma that may follow.
      object.pop_back();  // its newline
      out += object;
    }
    // Two files give "[", the first object, a comma, the second object and "]", each separator
    // with its newline; a single object just gets back the newline removed above.
    if (json) out += several ? "\n]\n" : (first ? "" : "\n");
    trace.Stop();
    std::cout << out;
    // Asked after the output is printed: the reports stay valid, but anything the host did not get
    // back turns the exit code into 1.
    const std::string problems = session.Finish();
    if (!problems.empty()) {
      std::cerr << "zelhost: internal error: the host did not get everything back:\n" << problems;
      return 1;
    }
  } catch (const SessionError& e) {
    std::cerr << "zelhost: " << e.message << "\n";
    return 1;
  }
  // The exit codes do not rise with the verdicts: one truncated and one failed file give 1, not 3.
  switch (worst) {
    case Verdict::Done: return 0;
    case Verdict::Truncated: return 3;
    case Verdict::Failed: break;
  }
  return 1;
}

}  // namespace zel::tool
