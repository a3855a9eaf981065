#include "failure.h"

#include <filesystem>

#include "tools/zelhost/input/input_problem.h"
#include "platform/codec/utf8_path.h"
#include "platform/host/host_results.h"
#include "tools/zelhost/text/report.h"

namespace zel::python {

Failure InputFailure(const std::string& name, const std::string& path, Result r) {
  FailureKind kind = FailureKind::Zel;
  if (r == host::ErrFileNotFound && !std::filesystem::exists(codec::PathOf(path)))
    kind = FailureKind::NotFound;
  else if (r == host::ErrAccessDenied || r == host::ErrFileNotFound)
    kind = FailureKind::Denied;  // there, but it may not be read
  return {kind, r, name + ": " + tool::InputProblem(path, r) + ": " + tool::ResultText(r)};
}

std::string NotAFile(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(codec::PathOf(path), error);
  if (std::filesystem::is_directory(status)) return "is a folder";
  if (std::filesystem::is_fifo(status)) return "is a named pipe, not a file";
  if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status))
    return "is a device, not a file";
  if (std::filesystem::is_socket(status)) return "is a socket, not a file";
  return "";
}

}  // namespace zel::python
