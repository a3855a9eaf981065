/*
 * Gathers a check's findings into a verdict and report lines, and holds the one list of checks. A
 * check body records into its CheckContext; Outcome and Lines then read the same counters and
 * texts.
 */
#include "check.h"

namespace zel::validate {

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Passed: return "passed";
    case Verdict::Failed: return "failed";
    case Verdict::Crashed: return "crashed";
    case Verdict::TimedOut: return "timed out";
    case Verdict::Skipped: return "skipped";
    case Verdict::Warning: return "warning";
  }
  return "?";
}

void CheckContext::Fail(const std::string& message) {
  // The count goes on past the messages kept, so Lines can tell how many it leaves out: 11
  // failures give 8 messages and "and 3 more failures".
  if (failures_++ < kShownFailures) shown_.push_back(message);
}

bool CheckContext::Expect(bool condition, const std::string& message) {
  if (!condition) Fail(message);
  return condition;
}

Verdict CheckContext::Outcome() const {
  // The order ranks the findings: a failure outweighs a skip, and a skip outweighs warnings. Notes
  // do not change the verdict.
  if (failures_ != 0) return Verdict::Failed;
  if (!skipReason_.empty()) return Verdict::Skipped;
  if (!warnings_.empty()) return Verdict::Warning;
  return Verdict::Passed;
}

std::vector<std::string> CheckContext::Lines() const {
  std::vector<std::string> lines = shown_;
  if (failures_ > kShownFailures)
    lines.push_back("and " + std::to_string(failures_ - kShownFailures) + " more failures");
  if (failures_ == 0 && !skipReason_.empty()) lines.push_back(skipReason_);
  for (const auto& w : warnings_) lines.push_back(w);
  for (const auto& n : notes_) lines.push_back(n);
  return lines;
}

const std::vector<Check>& AllChecks() {
  // Built on the first call and not changed afterwards, so the pointers FindCheck returns stay
  // valid.
  static const std::vector<Check> checks = [] {
    std::vector<Check> all;
    AddExportChecks(all);
    AddObjectChecks(all);
    AddRegistrationChecks(all);
    AddHeaderChecks(all);
    AddDeliveryChecks(all);
    AddGuardChecks(all);
    AddWriterChecks(all);
    AddFaultChecks(all);
    AddFuzzChecks(all);
    return all;
  }();
  return checks;
}

const Check* FindCheck(const std::string& name) {
  for (const Check& check : AllChecks())
    if (check.name == name) return &check;
  return nullptr;
}

}  // namespace zel::validate
