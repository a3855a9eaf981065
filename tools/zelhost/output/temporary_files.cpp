#include "tools/zelhost/output/temporary_files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/codec/utf8_path.h"

namespace zel::tool {
namespace {

// Fixed storage: the signal handler may touch nothing that allocates.
constexpr int kSlots = 8;
constexpr size_t kPathBytes = 4096;
char g_paths[kSlots][kPathBytes];

// The signals that end a run from outside: an interrupt, a kill, a closed
// terminal or ssh session, a quit. A file grown past the size limit
// (ulimit -f) ends nothing: main ignores its signal, and the write fails in
// words.
#if defined(_WIN32)
constexpr int kEndingSignals[] = {SIGINT, SIGTERM};
#else
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif

extern "C" void RemoveAllAndDie(int signal) {
  for (auto& path : g_paths)
    if (path[0] != '\0') std::remove(path);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// A signal ignored when the run began (nohup, a background job) stays
// ignored: that run was not to end by it. The handlers are set once per run:
// with nothing to remove, one dies as the default would.
bool g_installed = false;

void Install() {
  if (g_installed) return;
  g_installed = true;
  for (int signal : kEndingSignals)
    if (std::signal(signal, RemoveAllAndDie) == SIG_IGN) std::signal(signal, SIG_IGN);
}

}  // namespace

void KeepTemporary(const std::string& path) {
  if (path.size() >= kPathBytes) return;
  for (auto& slot : g_paths) {
    if (slot[0] != '\0') continue;
    std::memcpy(slot, path.c_str(), path.size() + 1);
    Install();
    return;
  }
}

void ForgetTemporary(const std::string& path) {
  for (auto& slot : g_paths)
    if (path == slot) slot[0] = '\0';
}

void StartTemporariesAfresh() {
  for (auto& slot : g_paths) slot[0] = '\0';
  g_installed = false;
}

void RemoveTemporary(const std::string& path) {
  std::error_code error;
  std::filesystem::remove(codec::PathOf(path), error);  // a UTF-8 name on Windows too
  ForgetTemporary(path);
}

void RemoveTemporariesOf(long processId, const std::string& folder) {
  const std::string mark = "zelhost-" + std::to_string(processId) + "-";
  std::error_code error;
  for (std::filesystem::directory_iterator at(codec::PathOf(folder), error), end; !error && at != end;
       at.increment(error)) {
    const std::string name = codec::Utf8Of(at->path().filename());
    const size_t found = name.find(mark);
    if (found == 0 || (found != std::string::npos && name[0] == '.' && name.size() > 5 &&
                       name.compare(name.size() - 5, 5, ".part") == 0)) {
      std::error_code ignored;
      std::filesystem::remove(at->path(), ignored);
    }
  }
}

std::string SystemTemporaryFolder() {
  std::error_code error;
  const auto folder = std::filesystem::temp_directory_path(error);
  if (!error) return codec::Utf8Of(folder);
  // The first of the variables the library looks at, as it names no path
  // in its error.
#if defined(_WIN32)
  for (const char* name : {"TMP", "TEMP", "USERPROFILE"})
#else
  for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
#endif
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return value;
#if defined(_WIN32)
  return ".";
#else
  return "/tmp";
#endif
}

std::string MakeUnderFreshName(const std::function<std::string(int)>& nameFor,
                               const std::function<bool(const std::string&)>& make) {
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const std::string path = nameFor(attempt);
    KeepTemporary(path);
    errno = 0;
    if (make(path)) return path;
    const int error = errno;
    ForgetTemporary(path);
    errno = error;
    if (error != EEXIST) break;
  }
  return "";
}

}  // namespace zel::tool
