#pragma once

#include <string>

#include <zel/guid.h>
#include <zel/result_codes.h>

namespace zel::host {

// The host's own failure codes, in the same COM layout as the module's. The
// module passes them on unchanged, so a test sees which host rule it broke.
constexpr Result ErrHostFailure = 0x80004005;      // an unexpected exception at a boundary; a
                                                   // file failure of no kind of its own
constexpr Result ErrInvalidArgument = 0x80070057;  // null or malformed argument
constexpr Result ErrInvalidHandle = 0x80070006;    // a handle the host never gave, or gave back
constexpr Result ErrFileNotFound = 0x80070002;     // a file source whose file cannot be opened
constexpr Result ErrAccessDenied = 0x80070005;     // read on a write-only stream and the like
constexpr Result ErrNotFound = 0x80070490;         // a dictionary key or format name not known
constexpr Result ErrWriteFault = 0x8007001D;       // a full disk: a sink could not take its bytes

// "ErrBadFormat", "ErrInvalidHandle", or "0x12345678" for an unnamed code.
std::string FormatResult(Result result);

// "{0D28C804-1AD0-11D0-A429-000502E85810}"
std::string FormatGuid(const Guid& id);

}  // namespace zel::host
