/*
 * Maps errno values to result codes with one switch; when an open for reading fails,
 * FileStream::DoOpen turns every answer except ErrAccessDenied into ErrFileNotFound.
 */
#include "platform/host/file_failure.h"

#include <cerrno>

#include "platform/host/host_results.h"

namespace zel::host {

Result FileFailureCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ErrFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ErrAccessDenied;
    case ENOSPC:
#if defined(EDQUOT)
    case EDQUOT:
#endif
      return ErrWriteFault;
    default:
      return 0;
  }
}

}  // namespace zel::host
