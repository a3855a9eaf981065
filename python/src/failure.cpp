/*
 * Turns the result code of a refused input into a Failure whose kind tells a missing file from an
 * unreadable one.
 */
#include "failure.h"

#include <filesystem>

#include "tools/zelhost/input/input_problem.h"
#include "platform/codec/utf8_path.h"
#include "platform/host/host_results.h"
#include "tools/zelhost/text/report.h"

namespace zel::python {

Failure InputFailure(const std::string& name, const std::string& path, Result r) {
  FailureKind kind = FailureKind::Zel;
  // The code alone does not settle it, so the disk is asked too; other codes stay Zel.
  if (r == host::ErrFileNotFound && !std::filesystem::exists(codec::PathOf(path)))
    kind = FailureKind::NotFound;
  else if (r == host::ErrAccessDenied || r == host::ErrFileNotFound)
    kind = FailureKind::Denied;  // there, but it may not be read
  return {kind, r, name + ": " + tool::InputProblem(path, r) + ": " + tool::ResultText(r)};
}

}  // namespace zel::python
