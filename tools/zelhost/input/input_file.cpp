/*
 * Gives the module a path it can seek in, whatever the user named. Open passes an ordinary name
 * straight through, and drains standard input or another stream into a newly created temporary
 * file. The InputFile then owns that copy, and its destructor removes it. Failures come back as a
 * null pointer with the words in *problem.
 */
#include "tools/zelhost/input/input_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/zelhost/output/new_file.h"
#include "tools/zelhost/output/temporary_files.h"
#include "platform/codec/utf8_path.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#define ZEL_GETPID _getpid
#define ZEL_ISATTY _isatty
#else
#include <unistd.h>
#define ZEL_GETPID getpid
#define ZEL_ISATTY isatty
#endif

namespace zel::tool {
namespace {

bool IsStream(const std::string& name) {
  if (name == "-") return true;
  std::error_code error;
  const auto status = std::filesystem::status(codec::PathOf(name), error);
  // A name whose status cannot be had counts as no stream, so Open passes it on untouched.
  return !error && (std::filesystem::is_fifo(status) || std::filesystem::is_character_file(status) ||
                    std::filesystem::is_socket(status));
}

std::string TemporaryName() {
  static std::atomic<int> count{0};
  std::error_code error;
  auto folder = std::filesystem::temp_directory_path(error);
  if (error) folder = ".";
  // The process number keeps concurrent runs apart and the counter keeps copies within one run
  // apart, as in zelhost-4321-1.input and then zelhost-4321-2.input.
  return codec::Utf8Of(folder / ("zelhost-" + std::to_string(ZEL_GETPID()) + "-" +
                                 std::to_string(++count) + ".input"));
}

// A new file for the copy, kept for removal; null with errno (and the last
// name tried in *path).
std::FILE* NewCopy(std::string* path) {
  std::FILE* file = nullptr;
  std::string tried;
  *path = MakeUnderFreshName([&](int) { return tried = TemporaryName(); },
                             [&](const std::string& name) { return (file = CreateNewFile(name)) != nullptr; });
  // On failure the caller still needs a name for its message, so the last one tried is handed
  // back.
  if (file == nullptr) *path = tried;
  return file;
}

// Copies everything the stream gives into the new file and closes it; the
// words of the first failure, or empty.
std::string Copy(std::FILE* from, std::FILE* out, const std::string& to) {
  std::vector<char> block(1 << 16);
  std::string problem;
  size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), from)) > 0)
    if (std::fwrite(block.data(), 1, n, out) != n) {
      problem = "cannot make a copy in " + to + ": " + std::strerror(errno);
      break;
    }
  // fread gives 0 both at the end and on an error; ferror tells them apart.
  if (problem.empty() && std::ferror(from)) problem = std::string("cannot read: ") + std::strerror(errno);
  // Closing flushes what stdio still buffers, so a full disk may show only here. The file is
  // closed in every case, but an earlier problem keeps its words.
  if (std::fclose(out) != 0 && problem.empty())
    problem = "cannot make a copy in " + to + ": " + std::strerror(errno);
  return problem;
}

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(const std::string& name, std::string* problem) {
  if (!IsStream(name))
    return std::unique_ptr<InputFile>(new InputFile(name, name, false));
  if (name == "-" && ZEL_ISATTY(0)) {
    *problem = "is a terminal, and a ZEL file is not typed in (redirect or pipe it)";
    return nullptr;
  }
  std::FILE* from = stdin;
  if (name == "-") {
#if defined(_WIN32)
    // In text mode Windows would turn CR LF into LF and stop at a Ctrl-Z byte, which would damage
    // binary sound data.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
  } else if ((from = codec::OpenFile(name, "rb")) == nullptr) {
    *problem = errno == ENOENT ? "no such file" : std::string("cannot read: ") + std::strerror(errno);
    return nullptr;
  }
  std::string copy;
  std::FILE* out = NewCopy(&copy);
  if (out == nullptr) {
    *problem = "cannot make a copy in " + copy + ": " + std::strerror(errno);
    if (from != stdin) std::fclose(from);
    return nullptr;
  }
  *problem = Copy(from, out, copy);
  // Standard input is not this function's to close; only a stream opened here by name is.
  if (from != stdin) std::fclose(from);
  if (!problem->empty()) {
    // No InputFile exists yet to remove the partial copy, so it is done here, after Copy has
    // closed it.
    RemoveTemporary(copy);
    return nullptr;
  }
  return std::unique_ptr<InputFile>(new InputFile(name, copy, true));
}

InputFile::~InputFile() {
  if (copied_) RemoveTemporary(path_);
}

}  // namespace zel::tool
