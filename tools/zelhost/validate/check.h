#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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
};

enum class Verdict { Passed, Failed, Crashed, TimedOut, Skipped, Warning };

const char* VerdictName(Verdict verdict);

// Collects what a check finds: failures (the check goes on, so one run shows
// all of them), a reason to skip, warnings and notes (how many runs it made).
class CheckContext {
 public:
  explicit CheckContext(const CheckSettings& settings) : settings_(settings) {}

  const CheckSettings& Settings() const { return settings_; }

  void Fail(const std::string& message);
  // Fails with the message when the condition does not hold; returns it.
  bool Expect(bool condition, const std::string& message);
  void Skip(const std::string& reason) { skipReason_ = reason; }
  void Warn(const std::string& message) { warnings_.push_back(message); }
  void Note(const std::string& message) { notes_.push_back(message); }

  bool Failed() const { return failures_ != 0; }
  Verdict Outcome() const;
  // The lines the report shows under the check's verdict.
  std::vector<std::string> Lines() const;

 private:
  static constexpr size_t kShownFailures = 8;

  const CheckSettings& settings_;
  size_t failures_ = 0;
  std::vector<std::string> shown_;
  std::string skipReason_;
  std::vector<std::string> warnings_;
  std::vector<std::string> notes_;
};

using CheckBody = void (*)(CheckContext& context);

struct Check {
  std::string name;  // group.what, such as "delivery.plain.block.buffer-sizes"
  std::string description;
  CheckBody body;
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
void AddGuardChecks(std::vector<Check>& checks);
void AddWriterChecks(std::vector<Check>& checks);
void AddFaultChecks(std::vector<Check>& checks);
void AddFuzzChecks(std::vector<Check>& checks);

}  // namespace zel::validate
