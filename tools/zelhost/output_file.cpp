#include "output_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/host/host_results.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zel::tool {

namespace {

bool IsRegularFile(std::FILE* file) {
#if defined(_WIN32)
  const intptr_t handle = _get_osfhandle(_fileno(file));
  return handle != -1 && GetFileType(reinterpret_cast<HANDLE>(handle)) == FILE_TYPE_DISK;
#else
  struct stat status;
  return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
#endif
}

long ProcessId() {
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<long>(getpid());
#endif
}

// The temporary file of the one output a run writes, for a signal to take
// away: an interrupted decode leaves nothing behind either.
char g_temporary[4096];

extern "C" void RemoveTemporaryAndDie(int signal) {
  if (g_temporary[0] != '\0') std::remove(g_temporary);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void GuardTemporary(const std::string& path) {
  if (path.size() >= sizeof g_temporary) return;
  std::memcpy(g_temporary, path.c_str(), path.size() + 1);
  for (int signal : {SIGINT, SIGTERM}) std::signal(signal, RemoveTemporaryAndDie);
}

void ReleaseTemporary() {
  g_temporary[0] = '\0';
  for (int signal : {SIGINT, SIGTERM}) std::signal(signal, SIG_DFL);
}

bool RenameOver(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

OutputFile::OutputFile(std::string path, std::string temporary,
                       std::unique_ptr<host::FileSink> sink, bool seekable)
    : path_(std::move(path)), temporary_(std::move(temporary)), sink_(std::move(sink)),
      seekable_(seekable) {}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, Result* why,
                                             std::string* reason) {
  if (path == "-") {
#if !defined(_WIN32)
    // A reader that goes away makes a write fail, reported like any other,
    // instead of ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    auto sink = host::FileSink::StandardOutput();
    const bool seekable = IsRegularFile(sink->File());
    return std::unique_ptr<OutputFile>(new OutputFile(path, "", std::move(sink), seekable));
  }
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) {
    *why = host::ErrAccessDenied;
    *reason = "it is a folder";
    return nullptr;
  }
  const bool inPlace = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
  const std::string temporary =
      inPlace ? "" : path + ".zelhost-" + std::to_string(ProcessId()) + ".part";
  if (!temporary.empty()) GuardTemporary(temporary);
  auto sink = host::FileSink::Create(inPlace ? path : temporary, why, reason);
  if (!sink) {
    ReleaseTemporary();
    return nullptr;
  }
  const bool seekable = IsRegularFile(sink->File());
  return std::unique_ptr<OutputFile>(new OutputFile(path, temporary, std::move(sink), seekable));
}

OutputFile::~OutputFile() {
  if (!done_) Abandon();
}

Result OutputFile::Commit(std::string* reason) {
  done_ = true;
  if (Result r = sink_->Close()) {
    *reason = sink_->Reason();
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    ReleaseTemporary();
    return r;
  }
  if (temporary_.empty()) return 0;
  errno = 0;
  const bool renamed = RenameOver(temporary_, path_);
  if (!renamed) {
    *reason = errno != 0 ? std::strerror(errno) : "it cannot be replaced";
    std::remove(temporary_.c_str());
  }
  ReleaseTemporary();
  return renamed ? 0 : host::ErrAccessDenied;
}

void OutputFile::Abandon() {
  done_ = true;
  sink_->Close();
  if (!temporary_.empty()) std::remove(temporary_.c_str());
  ReleaseTemporary();
}

}  // namespace zel::tool
