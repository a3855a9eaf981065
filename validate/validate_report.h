#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "check.h"

namespace zel::validate {

// One check's result as the report shows it.
struct CheckResult {
  std::string name;
  Verdict verdict = Verdict::Passed;
  std::vector<std::string> lines;  // failures, the skip reason, warnings, notes
  double seconds = 0;
};

struct Totals {
  size_t passed = 0, failed = 0, skipped = 0;  // failed counts crashes and time-outs
  bool crashedOrTimedOut = false;
  int ExitCode() const { return crashedOrTimedOut ? 3 : failed != 0 ? 1 : 0; }
};

Totals Count(const std::vector<CheckResult>& results);
// "validate: N passed, M failed, K skipped"
std::string SummaryLine(const Totals& totals);

void WriteText(std::ostream& out, const std::vector<CheckResult>& results, bool onlyFailed);
void WriteJson(std::ostream& out, const std::string& module, uint32_t seed, const std::vector<CheckResult>& results);
void WriteJunit(std::ostream& out, const std::string& module, const std::vector<CheckResult>& results);

}  // namespace zel::validate
