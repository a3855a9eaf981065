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
  // Its failures by the source of their rule.
  size_t againstContract = 0, againstSoundRules = 0;
};

// At the contract's level a check whose failures are all against the sound
// rules is no failure: it ends with a warning that says so, its findings
// shown. Crashes and time-outs fail at every level.
void JudgeAt(RuleLevel level, CheckResult* result);

struct Totals {
  RuleLevel level = RuleLevel::All;
  size_t passed = 0, failed = 0, skipped = 0;  // failed counts crashes and time-outs
  // Checks with a failure of that source, judged or not; a crash or a
  // time-out is against the contract, as it is against any host.
  size_t againstContract = 0, againstSoundRules = 0;
  bool crashedOrTimedOut = false;
  int ExitCode() const { return crashedOrTimedOut ? 3 : failed != 0 ? 1 : 0; }
};

Totals Count(const std::vector<CheckResult>& results, RuleLevel level);
// "validate: N passed, M failed (C against the contract, S against the sound
// rules), K skipped"; at the contract's level the sound rules' count is "not
// judged".
std::string SummaryLine(const Totals& totals);
// "contract", "all": the words of --rules.
const char* LevelName(RuleLevel level);

void WriteText(std::ostream& out, const std::vector<CheckResult>& results, bool onlyFailed);
void WriteJson(std::ostream& out, const std::string& module, uint32_t seed, RuleLevel level,
               const std::vector<CheckResult>& results);
void WriteJunit(std::ostream& out, const std::string& module, const std::vector<CheckResult>& results);

}  // namespace zel::validate
