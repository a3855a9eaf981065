#pragma once

#include <functional>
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

// Removes what a process of this run that died without a word (a worker
// killed by a signal) left under its names in the folder: the files named
// "zelhost-PID-N.*" and ".NAME.zelhost-PID-N.part".
void RemoveTemporariesOf(long processId, const std::string& folder);

// The system's temporary folder (TMPDIR, else /tmp; Windows' TEMP): its
// path even when it is no folder (TMPDIR=/nonexistent), so that what cannot
// be made there names the folder that was tried.
std::string SystemTemporaryFolder();

// Makes a file of the run's own under the first free one of the names
// nameFor(1), nameFor(2), ... (at most 100): make(path) creates or links it,
// failing with EEXIST where the name is taken, which goes on to the next
// name. A name that is there already (a file, a link planted where the next
// name would be) is never opened. Each name is kept while it is tried and
// stays kept once made. The path made, or empty with errno.
std::string MakeUnderFreshName(const std::function<std::string(int)>& nameFor,
                               const std::function<bool(const std::string&)>& make);

}  // namespace zel::tool
