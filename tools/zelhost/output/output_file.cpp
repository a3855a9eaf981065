#include "tools/zelhost/output/output_file.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/host/buffer_pool.h"
#include "platform/host/host_results.h"
#include "tools/zelhost/text/messages.h"
#include "tools/zelhost/output/new_file.h"
#include "tools/zelhost/output/process_id.h"
#include "tools/zelhost/output/temporary_files.h"
#include "platform/codec/utf8_path.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(_WIN32)
#define ZEL_FSEEK _fseeki64
#else
#define ZEL_FSEEK fseeko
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
  return MoveFileExW(codec::PathOf(from).c_str(), codec::PathOf(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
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

// The descriptor a path names by itself (/dev/stdout, /proc/self/fd/N,
// /dev/fd/N), whose file is the one the program already has open there.
std::optional<int> DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string& prefix :
       {std::string("/proc/self/fd/"), std::string("/dev/fd/"),
        "/proc/" + std::to_string(ProcessId()) + "/fd/"}) {
    if (path.rfind(prefix, 0) != 0) continue;
    const std::string number = path.substr(prefix.size());
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return std::stoi(number);
  }
  return std::nullopt;
}

// Where the bytes for a path go: the links followed, or the descriptor the
// chain ends on; with the status of what is there, where following the links
// already found it (a path that is no link has the same status either way).
struct Destination {
  std::string path;
  std::optional<int> descriptor;
  std::optional<fs::file_status> status;
};

Destination Follow(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    if (const auto descriptor = DescriptorNamed(path)) return {path, descriptor, std::nullopt};
#if defined(_WIN32)
    break;
#else
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::is_symlink(status)) return {path, std::nullopt, status};
    fs::path next = fs::read_symlink(path, error);
    if (error) break;
    if (next.is_relative()) next = fs::path(path).parent_path() / next;
    path = next.string();
#endif
  }
  return {path, std::nullopt, std::nullopt};
}

// 0 when we may write the file, else the system's reason: EACCES, EROFS for
// a read-only file system, EPERM for an immutable file.
int WriteRefusal(const std::string& path) {
  errno = 0;
#if defined(_WIN32)
  const bool writable = _waccess(codec::PathOf(path).c_str(), 2) == 0;
#else
  const bool writable = access(path.c_str(), W_OK) == 0;
#endif
  return writable ? 0 : errno != 0 ? errno : EACCES;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return !b.empty() && fs::equivalent(codec::PathOf(a), codec::PathOf(b), error) && !error;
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
  fs::permissions(codec::PathOf(replacement), mode, error);
}

// A full disk, or a quota spent.
bool NoRoom(int error) {
#if defined(EDQUOT)
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC;
}

std::unique_ptr<OutputFile> Refuse(Result code, const std::string& words, Result* why,
                                   std::string* reason) {
  *why = code;
  *reason = words;
  return nullptr;
}

std::string FolderOf(const std::string& path) {
  const fs::path folder = codec::PathOf(path).parent_path();
  return folder.empty() ? "." : codec::Utf8Of(folder);
}

}  // namespace

OutputFile::OutputFile(Parts parts)
    : parts_(std::move(parts)),
      sink_(std::make_unique<host::FileSink>(parts_.file != nullptr ? parts_.file
                                             : parts_.standardOutput ? stdout
                                                                     : stderr)),
      // A file of our own is new, regular and not appended to.
      seekable_(parts_.OurOwn() || FromFirstByte(sink_->File())) {
  if (parts_.standardOutput) TakeStandardOutput();
#if defined(_WIN32)
  if (parts_.standardOutput) _setmode(_fileno(stdout), _O_BINARY);
#endif
  // A megabyte at a time to the system, as for any file of our own, in a
  // buffer of our own: the C library would otherwise size one by asking the
  // system about the file.
  if (parts_.file != nullptr && parts_.OurOwn()) stage_ = host::PooledBuffer(1 << 20);
  if (!stage_.empty())
    std::setvbuf(parts_.file, reinterpret_cast<char*>(stage_.data()), _IOFBF, stage_.size());
  else if (parts_.file != nullptr)
    std::setvbuf(parts_.file, nullptr, _IOFBF, 1 << 20);
}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, Result* why,
                                             std::string* reason) {
  return Open(path, OutputChecks{}, why, reason);
}

namespace {

// A descriptor the program holds, written through as it stands: appended to
// when it was opened so, its header written again only when it is the file
// from byte 0.
std::FILE* ThroughDescriptor(int descriptor, int* error) {
#if defined(_WIN32)
  (void)descriptor;
  *error = EBADF;
  return nullptr;
#else
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) {
    *error = flags == -1 ? errno : EBADF;
    return nullptr;
  }
  const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) {
    *error = errno;
    return nullptr;
  }
  std::FILE* file = fdopen(copy, "wb");  // "a" would set O_APPEND on the shared descriptor
  if (file == nullptr) {
    *error = errno;
    close(copy);
  }
  return file;
#endif
}

// Why a descriptor cannot be written, in words: not open, or open for
// reading only (standard input, as the shell opens it).
std::string DescriptorProblem(int descriptor, int error) {
  const std::string name = "descriptor " + std::to_string(descriptor);
#if !defined(_WIN32)
  if (error == EBADF && fcntl(descriptor, F_GETFL) != -1) return name + " is open for reading only";
  if (error == EBADF) return name + " is not open";
#endif
  return name + ": " + std::strerror(error);
}

// The descriptor is open on the input: the same file, however it was named
// (/dev/fd/3 3<>in.zel).
bool DescriptorOnInput(int descriptor, const std::string& input) {
#if defined(_WIN32)
  (void)descriptor;
  (void)input;
  return false;
#else
  struct stat open, named;
  return !input.empty() && fstat(descriptor, &open) == 0 && stat(input.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
#endif
}

bool HasOtherLinks(const std::string& path) {
#if defined(_WIN32)
  (void)path;
  return false;
#else
  struct stat status;
  return stat(path.c_str(), &status) == 0 && status.st_nlink > 1;
#endif
}

// The longest name a file may have in the folder, where the system says;
// asked once per folder, as a batch writes many files into the same one.
std::optional<size_t> LongestName(const std::string& folder) {
#if defined(_WIN32)
  (void)folder;
  return std::nullopt;
#else
  static std::string asked;
  static std::optional<size_t> answer;
  if (!asked.empty() && asked == folder) return answer;
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  answer = longest > 0 ? std::optional<size_t>(static_cast<size_t>(longest)) : std::nullopt;
  asked = longest > 0 ? folder : "";  // a folder not there yet is asked again
  return answer;
#endif
}

// Windows' device that takes everything, as /dev/null does elsewhere (where
// it is a device like any other): NUL, in any case, with or without a colon
// or the device prefix.
bool IsNullDevice(const std::string& path) {
#if defined(_WIN32)
  std::string name = path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
  if (!name.empty() && name.back() == ':') name.pop_back();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "NUL";
#else
  (void)path;
  return false;
#endif
}

// A new temporary file in the folder: its path, or empty with errno.
std::string NewTemporary(const std::string& folder, const std::string& name, std::FILE** file) {
  static int attempts = 0;
  return MakeUnderFreshName([&](int) { return TemporaryNameIn(folder, name, ++attempts); },
                            [&](const std::string& path) { return (*file = CreateNewFile(path)) != nullptr; });
}

// A new file in the folder that has no name until Commit links it in
// (Linux): a failed or interrupted run leaves nothing, not even a temporary
// name to remove, and the folder changes once per output instead of twice
// (a create and a rename), which is what workers writing into the same
// folder wait on each other for. Null where the system has no such files
// (the caller then takes a temporary name) or cannot link them by their
// descriptor.
std::FILE* NewUnnamedFile(const std::string& folder) {
#if defined(__linux__) && defined(O_TMPFILE)
  static const bool linkable = access("/proc/self/fd", X_OK) == 0;
  if (!linkable) return nullptr;
  const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) close(fd);
  return file;
#else
  (void)folder;
  return nullptr;
#endif
}

// Gives an unnamed file a name, which must be new; false with errno.
bool LinkUnnamed(std::FILE* file, const std::string& path) {
#if defined(__linux__)
  const std::string self = "/proc/self/fd/" + std::to_string(fileno(file));
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
#else
  (void)file;
  (void)path;
  errno = ENOSYS;
  return false;
#endif
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, const OutputChecks& checks,
                                             Result* why, std::string* reason) {
  if (IsNullDevice(path)) {
    std::FILE* file = codec::OpenFile(path, "wb");
    if (file == nullptr)
      return Refuse(0, std::string("cannot write: ") + std::strerror(errno), why, reason);
    return std::unique_ptr<OutputFile>(new OutputFile({path, path, "", false, file, false}));
  }
  const Destination to = path == "-" ? Destination{path, 1, std::nullopt} : Follow(path);
  if (to.descriptor) {
    IgnoreBrokenPipes();
    const int descriptor = *to.descriptor;
    if (DescriptorOnInput(descriptor, checks.input))
      return Refuse(0, "is the input file (descriptor " + std::to_string(descriptor) +
                           " is open on it); the output must go elsewhere", why, reason);
    // Standard output and standard error are written through their streams;
    // any other descriptor, standard input among them, through a copy of it.
    Parts parts{path, to.path, "", false, nullptr, descriptor == 1};
    if (descriptor != 1 && descriptor != 2) {
      int error = 0;
      parts.file = ThroughDescriptor(descriptor, &error);
      if (parts.file == nullptr)
        return Refuse(0, "cannot write: " + DescriptorProblem(descriptor, error), why, reason);
    }
    std::unique_ptr<OutputFile> output(new OutputFile(std::move(parts)));
    if (IsTerminal(output->sink_->File()))
      return Refuse(0, "is a terminal, and binary output is not written to one "
                       "(redirect it to a file or a pipe)", why, reason);
    return output;
  }

  std::error_code error;
  const auto status = to.status ? *to.status : fs::status(codec::PathOf(to.path), error);
  // An output that is, or is named as, a folder: -d is the way to write into one.
  if (fs::is_directory(status))
    return Refuse(host::ErrAccessDenied, "is a folder (-d " + path + " writes into it)", why, reason);
  if (!fs::exists(status) && !path.empty() && (path.back() == '/' || path.back() == '\\'))
    return Refuse(0, "names a folder, which is not there (-d FOLDER writes into a folder)", why, reason);
  const bool exists = fs::exists(status);
  if (exists && SameFile(to.path, checks.input))
    return Refuse(0, "is the input file; the output must go elsewhere", why, reason);

  if (exists && !fs::is_regular_file(status)) {
    // A device or a FIFO takes the bytes as they come.
    IgnoreBrokenPipes();
    errno = 0;
    std::FILE* file = codec::OpenFile(to.path, "wb");
    if (file == nullptr) {
      const int cause = errno;
      return Refuse(OpenFailureCode(cause), std::string("cannot write: ") + std::strerror(cause), why,
                    reason);
    }
    std::unique_ptr<OutputFile> output(new OutputFile({path, to.path, "", false, file, false}));
    if (IsTerminal(file))
      return Refuse(0, "is a terminal, and binary output is not written to one", why, reason);
    return output;
  }

  if (exists && checks.noClobber)
    return Refuse(0, "exists, and --no-clobber keeps it", why, reason);
  if (const int refusal = exists ? WriteRefusal(to.path) : 0)
    return Refuse(host::ErrAccessDenied, std::string("cannot write: ") + std::strerror(refusal), why,
                  reason);
  const std::string folder = FolderOf(to.path);
  const size_t nameLength = codec::Utf8Of(codec::PathOf(to.path).filename()).size();  // bytes, as the limit counts
  if (const auto longest = LongestName(folder); longest && nameLength > *longest)
    return Refuse(0, std::string("cannot write: ") + std::strerror(ENAMETOOLONG) + " (" +
                         std::to_string(nameLength) + " characters, the folder takes " +
                         std::to_string(*longest) + ")", why, reason);

  // Another name of the same file would keep the old content after a rename:
  // such a file, like one whose folder takes no new file, gets the new
  // content copied over it once it is whole.
  const bool copyOver = exists && HasOtherLinks(to.path);
  std::FILE* file = nullptr;
  if (!exists && (file = NewUnnamedFile(folder)) != nullptr) {
    Parts parts{path, to.path, "", false, file, false};
    parts.unnamed = true;
    parts.noClobber = checks.noClobber;
    return std::unique_ptr<OutputFile>(new OutputFile(std::move(parts)));
  }
  const std::string name = codec::Utf8Of(codec::PathOf(to.path).filename());
  // Asked to, or where the folder takes no new file or has no room for one,
  // an existing file's temporary goes to TMPDIR.
  const bool straightElsewhere = exists && checks.temporaryElsewhere;
  std::string temporary = straightElsewhere ? "" : NewTemporary(folder, name, &file);
  const int cause = straightElsewhere ? ENOSPC : errno;
  if (temporary.empty() && exists &&
      (OpenFailureCode(cause) == host::ErrAccessDenied || NoRoom(cause))) {
    const std::string elsewhere = SystemTemporaryFolder();
    temporary = NewTemporary(elsewhere, name, &file);
    if (temporary.empty()) {
      const int last = errno;
      return Refuse(OpenFailureCode(last),
                    "cannot make a temporary file in " + folder + " (" + std::strerror(cause) +
                        ") or in " + elsewhere + ": " + std::strerror(last), why, reason);
    }
    return std::unique_ptr<OutputFile>(new OutputFile({path, to.path, temporary, true, file, false}));
  }
  // A folder that is not there is known by the temporary file that cannot be
  // made in it, not asked of the system for every file.
  if (temporary.empty() && !exists && (cause == ENOENT || cause == ENOTDIR))
    return Refuse(host::ErrFileNotFound, "no such folder: " + folder, why, reason);
  if (temporary.empty())
    return Refuse(OpenFailureCode(cause), "cannot create a file in " + folder + ": " + std::strerror(cause),
                  why, reason);
  if (exists && !copyOver) KeepOwnerAndMode(to.path, temporary, status.permissions());
  Parts parts{path, to.path, temporary, copyOver, file, false};
  parts.replacesInFolder = exists;
  return std::unique_ptr<OutputFile>(new OutputFile(std::move(parts)));
}

OutputFile::~OutputFile() {
  if (!done_) Abandon();
}

std::string WriteFailureWords(const std::string& systemWords) {
#if !defined(_WIN32)
  struct rlimit limit;
  if (systemWords == std::strerror(EFBIG) && getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
      limit.rlim_cur != RLIM_INFINITY)
    return systemWords + " (this process may write files of at most " +
           std::to_string(static_cast<unsigned long long>(limit.rlim_cur)) + " bytes: ulimit -f)";
#endif
  return systemWords;
}

bool OutputFile::OutOfRoomInFolder() const {
  if (!parts_.replacesInFolder) return false;
  if (NoRoom(closeCause_)) return true;
  if (sink_->Failure() == 0) return false;
#if defined(EDQUOT)
  if (sink_->Reason() == std::strerror(EDQUOT)) return true;
#endif
  return sink_->Reason() == std::strerror(ENOSPC);
}

bool OutputFile::ReaderGone() const {
  if (sink_->Failure() == 0) return false;
#if defined(_WIN32)
  // The Windows C runtime reports a pipe whose reader has gone as EINVAL.
  if (!seekable_ && sink_->Reason() == std::strerror(EINVAL)) return true;
#endif
  return sink_->Reason() == std::strerror(EPIPE);
}

Result OutputFile::CloseFile(std::string* reason) { return CloseOurFile(FlushFile(reason), reason); }

// Closes the file we opened, if any; the first failure of r and the close.
Result OutputFile::CloseOurFile(Result r, std::string* reason) {
  if (parts_.file != nullptr) {
    errno = 0;
    const bool closed = std::fclose(parts_.file) == 0;
    parts_.file = nullptr;
    if (!closed && r == 0) {
      const int cause = errno;
      closeCause_ = cause;
      *reason = "cannot write: " + WriteFailureWords(std::strerror(cause));
      r = OpenFailureCode(cause) != 0 ? OpenFailureCode(cause) : host::ErrHostFailure;
    }
  }
  return r;
}

Result OutputFile::FlushFile(std::string* reason) {
  // A descriptor the shell shares (standard output, /dev/fd/N) is left at
  // the end of what was written, not after a header written again, so what
  // the script writes next follows the sound.
  if (seekable_ && !parts_.OurOwn() && sink_->Flush() == 0)
    ZEL_FSEEK(sink_->File(), 0, SEEK_END);
  const Result r = sink_->Close();
  if (r != 0) *reason = "cannot write: " + WriteFailureWords(sink_->Reason());
  return r;
}

namespace {

// The temporary file's bytes over the target's, in place: the same file
// under every name. The words of a failure, or empty; *damaged once the
// target has lost its earlier content.
std::string CopyOver(const std::string& from, const std::string& to, bool* damaged, Result* code) {
  std::FILE* in = codec::OpenFile(from, "rb");
  if (in == nullptr) {
    *code = host::ErrHostFailure;
    return std::string("cannot read its temporary file back: ") + std::strerror(errno);
  }
  errno = 0;
  std::FILE* out = codec::OpenFile(to, "wb");
  if (out == nullptr) {
    const int cause = errno;
    std::fclose(in);
    *code = OpenFailureCode(cause);
    return std::string("cannot write: ") + std::strerror(cause);
  }
  *damaged = true;
  std::vector<char> block(1 << 20);
  std::string problem;
  int cause = 0;
  for (size_t n; problem.empty() && (n = std::fread(block.data(), 1, block.size(), in)) > 0;)
    if (std::fwrite(block.data(), 1, n, out) != n)
      problem = std::string("cannot write: ") + std::strerror(cause = errno);
  if (problem.empty() && std::ferror(in))
    problem = std::string("its temporary file cannot be read back: ") + std::strerror(cause = errno);
  errno = 0;
  if (std::fclose(out) != 0 && problem.empty())
    problem = std::string("cannot write: ") + std::strerror(cause = errno);
  std::fclose(in);
  if (!problem.empty())
    *code = OpenFailureCode(cause) != 0 ? OpenFailureCode(cause) : host::ErrHostFailure;
  return problem;
}

}  // namespace

Result OutputFile::Commit(std::string* reason) {
  done_ = true;
  if (parts_.unnamed) return CommitUnnamed(reason);
  const std::string& temporary = parts_.temporary;
  if (Result r = CloseFile(reason)) {
    if (!temporary.empty()) RemoveTemporary(temporary);
    return r;
  }
  if (temporary.empty()) return 0;
  if (parts_.copyOver) {
    bool damaged = false;
    Result code = 0;
    const std::string problem = CopyOver(temporary, parts_.target, &damaged, &code);
    RemoveTemporary(temporary);
    if (problem.empty()) return 0;
    *reason = damaged ? "is damaged: the copy over it failed: " + problem : problem;
    return code != 0 ? code : host::ErrHostFailure;
  }
  errno = 0;
  const bool renamed = RenameOver(temporary, parts_.target);
  const int cause = errno;
  if (renamed) {
    ForgetTemporary(temporary);
    return 0;
  }
  *reason = std::string("cannot replace it: ") + (cause != 0 ? std::strerror(cause) : "refused");
  RemoveTemporary(temporary);
  return OpenFailureCode(cause) != 0 ? OpenFailureCode(cause) : host::ErrAccessDenied;
}

// Every byte goes to the system before the file takes its name, and the
// file is closed after: a failure to close takes the name away again.
Result OutputFile::CommitUnnamed(std::string* reason) {
  if (Result r = FlushFile(reason)) return CloseOurFile(r, reason);
  errno = 0;
  bool named = LinkUnnamed(parts_.file, parts_.target);
  if (!named && errno == EEXIST && parts_.noClobber) {
    *reason = "exists, and --no-clobber keeps it (it was made while the output was written)";
    return CloseOurFile(host::ErrAccessDenied, reason);
  }
  if (!named && errno == EEXIST) {
    // Made since Open: replaced, as a file under a temporary name would be.
    const std::string folder = FolderOf(parts_.target);
    const std::string name = codec::Utf8Of(codec::PathOf(parts_.target).filename());
    const std::string temporary =
        MakeUnderFreshName([&](int attempt) { return TemporaryNameIn(folder, name, attempt); },
                           [&](const std::string& path) { return LinkUnnamed(parts_.file, path); });
    if (!temporary.empty()) {
      named = RenameOver(temporary, parts_.target);
      const int cause = errno;
      named ? ForgetTemporary(temporary) : RemoveTemporary(temporary);
      errno = cause;
    }
  }
  const int cause = errno;
  if (!named) {
    *reason = std::string("cannot write: ") + (cause != 0 ? std::strerror(cause) : "refused");
    return CloseOurFile(OpenFailureCode(cause) != 0 ? OpenFailureCode(cause) : host::ErrAccessDenied,
                        reason);
  }
  if (Result r = CloseOurFile(0, reason)) {
    std::remove(parts_.target.c_str());
    return r;
  }
  return 0;
}

void OutputFile::Abandon() {
  done_ = true;
  std::string ignored;
  CloseFile(&ignored);
  if (!parts_.temporary.empty()) RemoveTemporary(parts_.temporary);
}

}  // namespace zel::tool
