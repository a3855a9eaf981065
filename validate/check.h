#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "rules.h"

namespace zel::validate {

// What a check is run with: the module under test, the codec library beside
// it, the files to import besides the validator's own, and the seed of
// everything random.
struct CheckSettings {
  std::string modulePath;
  std::string codecPath;
  std::vector<std::filesystem::path> samples;
  uint32_t seed = 1;
  double fuzzSeconds = 2.0;
  std::filesystem::path scratch;  // a folder of this check's own
  // A check's process says what it is about to do before each step that
  // may hang, so that a check killed at its timeout names its input.
  bool sayWhatIsNext = false;
};

enum class Verdict { Passed, Failed, Crashed, TimedOut, Skipped, Warning };

const char* VerdictName(Verdict verdict);

// Collects what a check finds: failures (the check goes on, so one run shows
// all of them), a reason to skip, warnings and notes (how many runs it made).
class CheckContext {
 public:
  // Failures name the rule unless they name another.
  CheckContext(const CheckSettings& settings, const Rule& rule) : settings_(settings), rule_(&rule) {}

  const CheckSettings& Settings() const { return settings_; }

  void Fail(const std::string& message) { Fail(*rule_, message); }
  void Fail(const Rule& rule, const std::string& message);
  // Fails with the message when the condition does not hold; returns it.
  bool Expect(bool condition, const std::string& message) { return Expect(*rule_, condition, message); }
  bool Expect(const Rule& rule, bool condition, const std::string& message);
  // What comes next, for the report of a check that is killed before it
  // ends; the last one said is kept.
  void Next(const std::string& what);
  void Skip(const std::string& reason) { skipReason_ = reason; }
  void Warn(const std::string& message) { warnings_.push_back(message); }
  void Note(const std::string& message) { notes_.push_back(message); }

  bool Failed() const { return failures_ != 0; }
  // How many failures name a rule of that source.
  size_t FailuresAgainst(RuleSource source) const { return bySource_[static_cast<size_t>(source)]; }
  Verdict Outcome() const;
  // The lines the report shows under the check's verdict.
  std::vector<std::string> Lines() const;

 private:
  static constexpr size_t kShownFailures = 8;

  const CheckSettings& settings_;
  const Rule* rule_;
  size_t failures_ = 0;
  size_t bySource_[2] = {};
  std::vector<std::string> shown_;
  std::string skipReason_;
  std::vector<std::string> warnings_;
  std::vector<std::string> notes_;
};

// The line prefix of what a check's process says it does next.
extern const char* const kNextPrefix;

using CheckBody = void (*)(CheckContext& context);

struct Check {
  Check(std::string n, std::string d, CheckBody b, std::string r = "")
      : name(std::move(n)), description(std::move(d)), body(b), rule(std::move(r)) {}

  std::string name;  // group.what, such as "delivery.plain.block.buffer-sizes"
  std::string description;
  CheckBody body;
  std::string rule;  // the rule its failures name unless they name another
};

// Every check, in the order they run and are listed.
const std::vector<Check>& AllChecks();
const Check* FindCheck(const std::string& name);

// Each group's file adds its checks.
void AddExportChecks(std::vector<Check>& checks);
void AddObjectChecks(std::vector<Check>& checks);
void AddRegistrationChecks(std::vector<Check>& checks);
void AddHeaderChecks(std::vector<Check>& checks);
void AddDeliveryChecks(std::vector<Check>& checks);
void AddReadingAgainChecks(std::vector<Check>& checks);
void AddGuardChecks(std::vector<Check>& checks);
void AddWriterChecks(std::vector<Check>& checks);
void AddFaultChecks(std::vector<Check>& checks);
void AddSoakChecks(std::vector<Check>& checks);
void AddFuzzChecks(std::vector<Check>& checks);
void AddHostChecks(std::vector<Check>& checks);
void AddBoundaryChecks(std::vector<Check>& checks);
void AddAnchorTimeChecks(std::vector<Check>& checks);

}  // namespace zel::validate
