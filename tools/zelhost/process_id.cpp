/*
 * Wraps each platform's own process id call and returns a long either way.
 */
#include "process_id.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace zel::tool {

long ProcessId() {
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<long>(getpid());
#endif
}

}  // namespace zel::tool
