#pragma once

#include <string>

#include <zel/result_codes.h>

namespace zel::python {

// How a failure reaches Python: the package's face turns each kind into the
// exception Python users expect (ZelError, FileNotFoundError, ...).
enum class FailureKind { Zel = 0, NotFound = 1, Denied = 2, Folder = 3, Value = 4 };

// Thrown inside the extension, converted to _zel.Failure at its boundary.
struct Failure {
  FailureKind kind;
  Result code;          // the module's or the host's, 0 when none
  std::string message;  // "FILE: what is wrong: ErrCode (0x...)", as zelhost says it
};

// The failure of an input the module refused with code r: zelhost's words for
// the cause, from a look at the file, then the code.
Failure InputFailure(const std::string& name, const std::string& path, Result r);

}  // namespace zel::python
