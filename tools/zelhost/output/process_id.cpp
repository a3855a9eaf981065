#include "tools/zelhost/output/process_id.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace zel::tool {
namespace {

long g_id = 0;  // asked once: every file of a run names its temporaries with it

}  // namespace

long ProcessId() {
  if (g_id == 0) {
#if defined(_WIN32)
    g_id = _getpid();
#else
    g_id = static_cast<long>(getpid());
#endif
  }
  return g_id;
}

void ForgetProcessId() { g_id = 0; }

}  // namespace zel::tool
