#pragma once

#include <cstdint>
#include <string>

#include "probe/rules.h"

namespace zel::probe {

// What the probe found, written where ZEL_PROBE_REPORT points (else beside
// the host program) as text, and beside it as JSON when ZEL_PROBE_JSON=1. It
// is written again on every breach, so a host that crashes still leaves it,
// and once more at the end. One entry per rule and call; a breach seen again
// counts as a repeat.
void Breach(const Rule& rule, const std::string& call);
// A line of the call trace, kept only when ZEL_PROBE_TRACE=1.
bool Tracing();
void Trace(const std::string& line);
// Names the module behind the probe in the report's head.
void SetModulePath(const std::string& path);
// The end: writes the report one last time.
void WriteReport();
void FreeReport();

}  // namespace zel::probe
