/*
 * Turns what a check finds into a verdict and report lines, and builds the list of checks with the
 * rule each answers to. Expect passes a false condition to Fail, which counts it; Outcome and
 * Lines then read those counts and texts, so they are meant for after the body has run. FindCheck
 * searches the list that AllChecks builds.
 */
#include "check.h"

#include <iostream>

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

const char* const kNextPrefix = "zelhost-validate: next ";

void CheckContext::Fail(const Rule& rule, const std::string& message) {
  // Counted even when the message is not kept; the source is an index, so it must be 0 or 1 to
  // stay inside bySource_.
  ++bySource_[static_cast<size_t>(rule.source)];
  if (failures_++ < kShownFailures) shown_.push_back(message + " " + RuleTag(rule));
}

bool CheckContext::Expect(const Rule& rule, bool condition, const std::string& message) {
  if (!condition) Fail(rule, message);
  return condition;
}

void CheckContext::Next(const std::string& what) {
  // Flushed: the process may be killed before it writes anything more.
  if (settings_.sayWhatIsNext) std::cout << kNextPrefix << what << std::endl;
}

Verdict CheckContext::Outcome() const {
  // The order is the precedence: a failure outranks a skip, and a skip outranks warnings.
  if (failures_ != 0) return Verdict::Failed;
  if (!skipReason_.empty()) return Verdict::Skipped;
  if (!warnings_.empty()) return Verdict::Warning;
  return Verdict::Passed;
}

std::vector<std::string> CheckContext::Lines() const {
  std::vector<std::string> lines = shown_;
  // With 11 failures, shown_ holds the first 8 and this line says "and 3 more failures".
  if (failures_ > kShownFailures)
    lines.push_back("and " + std::to_string(failures_ - kShownFailures) + " more failures");
  if (failures_ == 0 && !skipReason_.empty()) lines.push_back(skipReason_);
  for (const auto& w : warnings_) lines.push_back(w);
  for (const auto& n : notes_) lines.push_back(n);
  return lines;
}

const std::vector<Check>& AllChecks() {
  // Built once, on the first call, and constant afterwards, so pointers from FindCheck stay valid.
  static const std::vector<Check> checks = [] {
    std::vector<Check> all;
    AddExportChecks(all);
    AddObjectChecks(all);
    AddRegistrationChecks(all);
    AddHeaderChecks(all);
    AddDeliveryChecks(all);
    AddReadingAgainChecks(all);
    AddBoundaryChecks(all);
    AddAnchorTimeChecks(all);
    AddGuardChecks(all);
    AddWriterChecks(all);
    AddFaultChecks(all);
    AddSoakChecks(all);
    AddFuzzChecks(all);
    AddHostChecks(all);
    // The rule each check applies first, by the start of its name.
    static const std::pair<const char*, const char*> kRules[] = {
        {"exports.", "exports"},
        {"objects.", "references"},
        {"registration.", "registration"},
        {"header.samples", "description"},
        {"header.layouts", "chunk-walk"},
        {"header.wrapping", "wrapping-sizes"},
        {"header.refusals", "refusals"},
        {"delivery.receptors-agree", "receptors-agree"},
        {"delivery.anchors", "anchors"},
        {"delivery.end-of-data", "end-of-data"},
        {"delivery.new-after-end", "restart"},
        {"delivery.", "whole-sound"},
        {"guard.", "lent-buffers"},
        {"writer.shutdown", "shutdown"},
        {"writer.", "writer"},
        {"faults.", "failure-reported"},
        {"fuzz.", "ends"},
    };
    // The first matching start wins, since a filled rule is not replaced: "delivery." must follow
    // the longer delivery names. A rule given by the check itself stays, as "anchor-time" does for
    // "delivery.anchor-times".
    for (Check& check : all)
      for (const auto& [start, rule] : kRules)
        if (check.rule.empty() && check.name.rfind(start, 0) == 0) check.rule = rule;
    return all;
  }();
  return checks;
}

// Matches the full name, not its start; null when there is none.
const Check* FindCheck(const std::string& name) {
  for (const Check& check : AllChecks())
    if (check.name == name) return &check;
  return nullptr;
}

}  // namespace zel::validate
