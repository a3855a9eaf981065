#pragma once

namespace zel::tool {

// This process's id, which names the tool's temporary files apart from
// another run's.
long ProcessId();
// In a new worker process, which has an id of its own.
void ForgetProcessId();

}  // namespace zel::tool
