#include "output_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/host/host_results.h"
#include "process_id.h"
#include "temporary_files.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zel::tool {

namespace fs = std::filesystem;

namespace {

bool IsTerminal(std::FILE* file) {
#if defined(_WIN32)
  return _isatty(_fileno(file)) != 0;
#else
  return isatty(fileno(file)) != 0;
#endif
}

// A regular file written from its first byte, not appended to: only there
// does a header written again at the end land where the first one went.
bool FromFirstByte(std::FILE* file) {
#if defined(_WIN32)
  const intptr_t handle = _get_osfhandle(_fileno(file));
  return handle != -1 && GetFileType(reinterpret_cast<HANDLE>(handle)) == FILE_TYPE_DISK &&
         _lseeki64(_fileno(file), 0, SEEK_CUR) == 0;
#else
  struct stat status;
  const int fd = fileno(file);
  const int flags = fcntl(fd, F_GETFL);
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flags != -1 &&
         (flags & O_APPEND) == 0 && lseek(fd, 0, SEEK_CUR) == 0;
#endif
}

bool RenameOver(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

void IgnoreBrokenPipes() {
#if !defined(_WIN32)
  // A reader that goes away makes a write fail with EPIPE, which ends the
  // run quietly, instead of the signal ending it before anything is undone.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

// The descriptor a path names by itself (/dev/stdout, /proc/self/fd/1,
// /dev/fd/2), whose file is the one the program already has open there.
std::optional<int> DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string& prefix :
       {std::string("/proc/self/fd/"), std::string("/dev/fd/"),
        "/proc/" + std::to_string(ProcessId()) + "/fd/"}) {
    if (path.rfind(prefix, 0) != 0) continue;
    const std::string number = path.substr(prefix.size());
    if (number == "1") return 1;
    if (number == "2") return 2;
  }
  return std::nullopt;
}

// Where the bytes for a path go: the links followed, or the descriptor the
// chain ends on.
struct Destination {
  std::string path;
  std::optional<int> descriptor;
};

Destination Follow(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    if (const auto descriptor = DescriptorNamed(path)) return {path, descriptor};
#if defined(_WIN32)
    break;
#else
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) break;
    fs::path next = fs::read_symlink(path, error);
    if (error) break;
    if (next.is_relative()) next = fs::path(path).parent_path() / next;
    path = next.string();
#endif
  }
  return {path, std::nullopt};
}

bool WritableByUs(const std::string& path) {
#if defined(_WIN32)
  return _access(path.c_str(), 2) == 0;
#else
  return access(path.c_str(), W_OK) == 0;
#endif
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return !b.empty() && fs::equivalent(a, b, error) && !error;
}

// The file that replaces an existing one keeps its mode and, where the
// system lets us (as root), its owner and group.
void KeepOwnerAndMode(const std::string& existing, const std::string& replacement,
                      fs::perms mode) {
  std::error_code error;
#if !defined(_WIN32)
  struct stat status;
  if (stat(existing.c_str(), &status) == 0 && chown(replacement.c_str(), status.st_uid, status.st_gid) != 0) {
    // Not ours to give away: the replacement stays the writer's.
  }
#else
  (void)existing;
#endif
  fs::permissions(replacement, mode, error);
}

std::unique_ptr<OutputFile> Refuse(Result code, const std::string& words, Result* why,
                                   std::string* reason) {
  *why = code;
  *reason = words;
  return nullptr;
}

std::string FolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

}  // namespace

OutputFile::OutputFile(std::string path, std::string target, std::string temporary,
                       std::unique_ptr<host::FileSink> sink, bool seekable, bool standardOutput)
    : path_(std::move(path)), target_(std::move(target)), temporary_(std::move(temporary)),
      sink_(std::move(sink)), seekable_(seekable), standardOutput_(standardOutput) {}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, Result* why,
                                             std::string* reason) {
  return Open(path, OutputChecks{}, why, reason);
}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, const OutputChecks& checks,
                                             Result* why, std::string* reason) {
  const Destination to = path == "-" ? Destination{path, 1} : Follow(path);
  if (to.descriptor) {
    IgnoreBrokenPipes();
    std::unique_ptr<host::FileSink> sink =
        *to.descriptor == 1 ? host::FileSink::StandardOutput()
                            : std::make_unique<host::FileSink>(stderr);
    if (IsTerminal(sink->File()))
      return Refuse(0, "is a terminal, and binary output is not written to one "
                       "(redirect it to a file or a pipe)", why, reason);
    const bool seekable = FromFirstByte(sink->File());
    return std::unique_ptr<OutputFile>(
        new OutputFile(path, to.path, "", std::move(sink), seekable, *to.descriptor == 1));
  }

  std::error_code error;
  const auto status = fs::status(to.path, error);
  if (fs::is_directory(status)) return Refuse(host::ErrAccessDenied, "is a folder", why, reason);
  const bool exists = fs::exists(status);
  if (exists && SameFile(to.path, checks.input))
    return Refuse(0, "is the input file; the output must go elsewhere", why, reason);

  if (exists && !fs::is_regular_file(status)) {
    // A device or a FIFO takes the bytes as they come.
    IgnoreBrokenPipes();
    auto sink = host::FileSink::Create(to.path, why, reason);
    if (!sink) return Refuse(*why, "cannot write: " + *reason, why, reason);
    if (IsTerminal(sink->File()))
      return Refuse(0, "is a terminal, and binary output is not written to one", why, reason);
    const bool seekable = FromFirstByte(sink->File());
    return std::unique_ptr<OutputFile>(
        new OutputFile(path, to.path, "", std::move(sink), seekable, false));
  }

  if (exists && checks.noClobber)
    return Refuse(0, "exists, and --no-clobber keeps it", why, reason);
  if (exists && !WritableByUs(to.path))
    return Refuse(host::ErrAccessDenied, std::string("cannot write: ") + std::strerror(EACCES), why,
                  reason);
  if (!exists && !fs::is_directory(FolderOf(to.path), error))
    return Refuse(host::ErrFileNotFound, "no such folder: " + FolderOf(to.path), why, reason);

  const std::string temporary = to.path + ".zelhost-" + std::to_string(ProcessId()) + ".part";
  KeepTemporary(temporary);
  Result failure = 0;
  std::string words;
  auto sink = host::FileSink::Create(temporary, &failure, &words);
  if (!sink) {
    ForgetTemporary(temporary);
    // A folder that takes no new file may still hold a file we may write.
    if (exists && failure == host::ErrAccessDenied) {
      sink = host::FileSink::Create(to.path, why, reason);
      if (!sink) return Refuse(*why, "cannot write: " + *reason, why, reason);
      return std::unique_ptr<OutputFile>(new OutputFile(path, to.path, "", std::move(sink),
                                                        FromFirstByte(sink->File()), false));
    }
    return Refuse(failure, "cannot create a file in " + FolderOf(to.path) + ": " + words, why,
                  reason);
  }
  if (exists) KeepOwnerAndMode(to.path, temporary, status.permissions());
  return std::unique_ptr<OutputFile>(new OutputFile(path, to.path, temporary, std::move(sink),
                                                    FromFirstByte(sink->File()), false));
}

OutputFile::~OutputFile() {
  if (!done_) Abandon();
}

bool OutputFile::ReaderGone() const {
  if (sink_->Failure() == 0) return false;
#if defined(_WIN32)
  // The Windows C runtime reports a pipe whose reader has gone as EINVAL.
  if (!seekable_ && sink_->Reason() == std::strerror(EINVAL)) return true;
#endif
  return sink_->Reason() == std::strerror(EPIPE);
}

Result OutputFile::Commit(std::string* reason) {
  done_ = true;
  if (Result r = sink_->Close()) {
    *reason = "cannot write: " + sink_->Reason();
    if (!temporary_.empty()) RemoveTemporary(temporary_);
    return r;
  }
  if (temporary_.empty()) return 0;
  errno = 0;
  const bool renamed = RenameOver(temporary_, target_);
  if (!renamed) *reason = std::string("cannot replace it: ") + (errno != 0 ? std::strerror(errno) : "refused");
  if (renamed)
    ForgetTemporary(temporary_);
  else
    RemoveTemporary(temporary_);
  return renamed ? 0 : host::ErrAccessDenied;
}

void OutputFile::Abandon() {
  done_ = true;
  sink_->Close();
  if (!temporary_.empty()) RemoveTemporary(temporary_);
}

}  // namespace zel::tool
