#pragma once

#include <cstdint>
#include <string>

#include "probe/rules.h"

namespace zel::probe {

// What the probe found in this process, written where ZEL_PROBE_REPORT points
// (else beside the host program) as text, and beside it as JSON when
// ZEL_PROBE_JSON=1. Every load of the probe in a process adds to the same
// report: what one load found is carried to the next. The file is written
// under a temporary name and renamed, so it is always whole; it is rewritten
// at most every 100 ms while breaches come, and at every DllCanUnloadNow, the
// unload and the process's end. One entry per rule and call; a breach seen
// again counts as a repeat.
void Breach(const Rule& rule, const std::string& call);
// Takes back a breach reported for the case that the process would not get
// further (a crash), now that a later breach says more.
void Withdraw(const Rule& rule, const std::string& call);
// Something a host developer should know that breaks no rule (a delivery
// cancelled by a release); counted as breaches are, not among them.
void Note(const std::string& text);
// A line of the call trace, kept only when ZEL_PROBE_TRACE=1.
bool Tracing();
void Trace(const std::string& line);
// Names the module behind the probe in the report's head.
void SetModulePath(const std::string& path);
// Writes the report now.
void WriteReport();
// Writes the report when a breach since the last writing waits and 100 ms
// have passed; cheap when nothing waits.
void WriteReportIfDue();
// The unload: the last writing, and what this load found left for the next.
void EndReport();
void FreeReport();

}  // namespace zel::probe
