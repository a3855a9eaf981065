/*
 * Holds the tool's two process-wide flags and writes its message lines to standard error. The
 * quiet flag holds back warnings but not errors.
 */
#include "tools/zelhost/text/messages.h"

#include <cerrno>
#include <cstdio>

#include "tools/zelhost/text/report.h"

namespace zel::tool {
namespace {

bool g_quiet = false;
bool g_standardOutputTaken = false;

}  // namespace

void SetQuiet(bool quiet) { g_quiet = quiet; }
void TakeStandardOutput() { g_standardOutputTaken = true; }
bool StandardOutputTaken() { return g_standardOutputTaken; }

int FlushText() {
  static int failure = 0;
  // Cleared first so that a stale errno is not taken for the reason of this flush. A flush that
  // fails without setting errno counts as EIO, so 0 keeps meaning that no flush has failed yet.
  errno = 0;
  if (std::fflush(stdout) != 0 && failure == 0) failure = errno != 0 ? errno : EIO;
  return failure;
}
bool Quiet() { return g_quiet; }

void Error(const std::string& file, const std::string& words, Result code) {
  std::string line = "zelhost: " + file + ": " + words;
  if (code != 0) line += ": " + ResultText(code);
  std::fprintf(stderr, "%s\n", line.c_str());
}

void Warning(const std::string& file, const std::string& words) {
  if (!g_quiet) std::fprintf(stderr, "zelhost: %s: warning: %s\n", file.c_str(), words.c_str());
}

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }
std::string OutputName(const std::string& path) { return path == "-" ? "standard output" : path; }

}  // namespace zel::tool
