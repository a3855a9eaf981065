#pragma once

#include <string>

namespace zel::tool {

// The temporary files a run has made and not yet given up (an output under
// its temporary name, a copy of a piped input). An interrupted run (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT) removes them before it dies, so nothing is left
// behind.
void KeepTemporary(const std::string& path);
// Forgets the path; RemoveTemporary also deletes the file.
void ForgetTemporary(const std::string& path);
void RemoveTemporary(const std::string& path);
// In a new worker process, whose signals are as at the start of a run.
void StartTemporariesAfresh();

}  // namespace zel::tool
