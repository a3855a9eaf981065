#pragma once

#include <zel/result_codes.h>

namespace zel::host {

// The result code a file operation that failed with this errno stands for:
// ErrFileNotFound for a missing file or folder, ErrAccessDenied for what may
// not be written, ErrWriteFault for a full disk (ENOSPC, EDQUOT); 0 for any
// other cause, which the system's words name alone ("File too large").
Result FileFailureCode(int error);

}  // namespace zel::host
