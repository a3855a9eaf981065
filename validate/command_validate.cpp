/*
 * Chooses the validator's checks, runs them and turns their results into reports and an exit code.
 * Validate runs each unskipped check through RunHere in its own process, or through RunIsolated,
 * which starts a child per check. ChildArgs writes the command line that ValidateCheck reads in
 * the child; SayResult prints the prefixed lines that Judge parses back in the parent, so each
 * pair must change together. runningCheck and checkHasProcess tell EndAtFreedCall which check to
 * fail and whether it may end the process.
 */
#include "command_validate.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "check.h"
#include "child_process.h"
#include "platform/host/freed_objects.h"
#include "platform/host/program_folder.h"
#include "reference_decode.h"
#include "tools/zelhost/text/text_fields.h"
#include "validate_options.h"
#include "validate_report.h"

namespace zel::validate {
namespace {

// How a check's process reports to the validator, line by line.
constexpr const char* kLinePrefix = "zelhost-validate: line ";
// The prefixes let Judge pick the report out of whatever else lands in the same output file.
constexpr const char* kVerdictPrefix = "zelhost-validate: verdict ";
// Then the failures by source: "C S", the contract's and the sound rules'.
constexpr const char* kAgainstPrefix = "zelhost-validate: against ";

using Clock = std::chrono::steady_clock;

std::string DefaultModule() {
#if defined(_WIN32)
  return (host::ProgramFolder() / "zelimport.dll").string();
#else
  return (host::ProgramFolder() / "zelimport.so").string();
#endif
}

// The codec is looked for in the module's folder: /opt/m/zelimport.so gives /opt/m/libzelcodec.so.
// Parent and child both derive it this way, so it is not passed on the command line.
std::string CodecBeside(const std::string& module) {
#if defined(_WIN32)
  const char* file = "zelcodec.dll";
#else
  const char* file = "libzelcodec.so";
#endif
  return (std::filesystem::path(module).parent_path() / file).string();
}

std::vector<std::filesystem::path> SampleFiles(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code e;
  // With the error code, a folder that cannot be opened gives an empty list and no exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, e))
    if (entry.path().extension() == ".zel") files.push_back(entry.path());
  // Directory order is unspecified; sorting gives every process the same sequence of samples.
  std::sort(files.begin(), files.end());
  return files;
}

// The check running in this process, and whether the process is its own.
CheckContext* runningCheck = nullptr;
// Set only by ValidateCheck. While it is false, ending the process would take the other checks and
// the report with it.
bool checkHasProcess = false;

CheckResult ResultOf(const std::string& name, const CheckContext& context, double seconds) {
  CheckResult r{name, context.Outcome(), context.Lines(), seconds};
  r.againstContract = context.FailuresAgainst(RuleSource::Contract);
  r.againstSoundRules = context.FailuresAgainst(RuleSource::SoundRules);
  return r;
}

void SayResult(const CheckResult& r) {
  for (const std::string& line : r.lines) std::cout << kLinePrefix << line << "\n";
  std::cout << kAgainstPrefix << r.againstContract << " " << r.againstSoundRules << "\n";
  // std::endl flushes, which EndAtFreedCall depends on: std::_Exit writes out no buffers.
  std::cout << kVerdictPrefix << VerdictName(r.verdict) << std::endl;
}

// A call on a host object after its last Release cannot be answered: the
// caller's arguments are of a slot the trap does not know. In a check's own
// process the check fails with the call named and the process ends there;
// in zelhost itself the run stops, for the debugger.
void EndAtFreedCall(const std::string& line) {
  if (runningCheck == nullptr || !checkHasProcess) {
    std::cerr << "zelhost validate: " << line << "\n";
    std::abort();
  }
  runningCheck->Fail(RuleNamed("freed-objects"), line + "; the check ended at the call");
  // The name and the time are left blank because SayResult prints neither; the parent supplies
  // both.
  SayResult(ResultOf("", *runningCheck, 0));
  // Exit code 0 lets the printed verdict stand, since Judge takes any other code for a crash.
  // Nothing is unwound, so the check's body never resumes after the call.
  std::_Exit(0);
}

CheckResult RunHere(const Check& check, const CheckSettings& settings) {
  UseReferenceLibrary(settings.codecPath);
  // A check that names no rule is judged under given-back.
  CheckContext context(settings, RuleNamed(check.rule.empty() ? "given-back" : check.rule));
  runningCheck = &context;
  host::SetFreedCallHandler(EndAtFreedCall);
  const auto start = Clock::now();
  try {
    check.body(context);
  } catch (const std::exception& e) {
    // An exception derived from std::exception becomes a failure of this check, and an in-process
    // run goes on to the next one.
    context.Fail(std::string("the check stopped: ") + e.what());
  }
  // The context is local, so the pointer must not outlive this function.
  runningCheck = nullptr;
  return ResultOf(check.name, context, std::chrono::duration<double>(Clock::now() - start).count());
}

// The name and the module come first, then pairs of option and value, as ValidateCheck expects.
// The samples travel as a folder, which the child lists again for itself.
std::vector<std::string> ChildArgs(const Check& check, const CheckSettings& s, const ValidateOptions& o) {
  std::vector<std::string> args = {"__validate-check", check.name, s.modulePath,
                                   "--seed", std::to_string(s.seed),
                                   "--fuzz", std::to_string(o.fuzzSeconds)};
  if (o.samples) {
    args.push_back("--samples");
    args.push_back(*o.samples);
  }
  return args;
}

// What the child said, and how it ended.
CheckResult Judge(const std::string& name, const ChildEnd& end, double seconds, double timeout) {
  // Crashed until the output proves otherwise, so a silent child never counts as passed.
  CheckResult r{name, Verdict::Crashed, {}, seconds};
  std::istringstream lines(end.output);
  std::string line, other, next;
  bool verdict = false;
  while (std::getline(lines, line)) {
    // Text output on Windows ends lines with a carriage return too, which would spoil the
    // comparison with a verdict's name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(kNextPrefix, 0) == 0) {
      // Each such line replaces the last, so after a kill this holds the latest step announced.
      next = line.substr(std::char_traits<char>::length(kNextPrefix));
    } else if (line.rfind(kAgainstPrefix, 0) == 0) {
      std::istringstream counts(line.substr(std::char_traits<char>::length(kAgainstPrefix)));
      // For example "2 1" after the prefix means two failures against the contract and one against
      // the sound rules.
      counts >> r.againstContract >> r.againstSoundRules;
    } else if (line.rfind(kLinePrefix, 0) == 0) {
      r.lines.push_back(line.substr(std::char_traits<char>::length(kLinePrefix)));
    } else if (line.rfind(kVerdictPrefix, 0) == 0) {
      const std::string v = line.substr(std::char_traits<char>::length(kVerdictPrefix));
      // Crashed and TimedOut are not accepted from a child; only the parent decides those. An
      // unknown word leaves verdict false.
      for (Verdict candidate : {Verdict::Passed, Verdict::Failed, Verdict::Skipped, Verdict::Warning})
        if (v == VerdictName(candidate)) {
          r.verdict = candidate;
          verdict = true;
        }
    } else if (!line.empty() && other.size() < 2000) {
      // Keeps stray output such as a sanitizer's report, joined as "a | b". The limit is tested
      // before appending, so the last line may pass 2000 characters.
      other += (other.empty() ? "" : " | ") + line;
    }
  }
  // How the process ended outranks what it printed: a child that reports Passed and then crashes
  // or hangs on exit is not passed. The reason goes in front of the check's own lines.
  if (end.how == ChildEnd::TimedOut) {
    r.verdict = Verdict::TimedOut;
    r.lines.insert(r.lines.begin(), "killed after " + tool::FixedText(timeout, timeout < 10 ? 1 : 0) + " s" +
                                        (next.empty() ? std::string() : ", in " + next));
  } else if (end.how == ChildEnd::Crashed) {
    r.verdict = Verdict::Crashed;
    r.lines.insert(r.lines.begin(), end.crash);
  } else if (!verdict || end.code != 0) {
    r.verdict = Verdict::Crashed;
    r.lines.insert(r.lines.begin(), "ended with exit code " + std::to_string(end.code) + " and no verdict");
  }
  // Stray output is shown only for a crash, where it may explain the cause.
  if (r.verdict == Verdict::Crashed && !other.empty()) r.lines.push_back("output: " + other);
  return r;
}

struct Running {
  // Position in both checks and results, needed because children start and finish in another
  // order.
  size_t index;
  std::unique_ptr<ChildProcess> child;
  Clock::time_point start;
};

// The fuzz check runs for --fuzz seconds: its timeout is on top of that.
double TimeoutOf(const std::string& name, const ValidateOptions& o) {
  // With a timeout of 30 and 10 seconds of fuzzing, the fuzz check is killed after 40.
  return name == "fuzz.mutated-files" ? o.timeoutSeconds + o.fuzzSeconds : o.timeoutSeconds;
}

// Longest first, so that the slowest checks do not start last.
int Weight(const std::string& name) {
  for (const char* group : {"faults.", "delivery.", "fuzz.", "guard.", "soak."})
    if (name.rfind(group, 0) == 0) return 0;
  return 1;
}

std::vector<CheckResult> RunIsolated(const std::vector<const Check*>& checks, const CheckSettings& s,
                                     const ValidateOptions& o) {
  std::vector<CheckResult> results(checks.size());
  std::vector<size_t> order(checks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices, not checks, so each result can go straight to its listed place. The stable sort
  // keeps the listed order among checks of equal weight.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return Weight(checks[a]->name) < Weight(checks[b]->name); });
  // hardware_concurrency may return 0 when it does not know; with no jobs the loop below would
  // never start a child.
  unsigned jobs = o.jobs != 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
  // Must come before the first Start, because children inherit the environment as it is then.
  PrepareForChildren();
  std::vector<Running> running;
  size_t next = 0;
  while (next < order.size() || !running.empty()) {
    while (next < order.size() && running.size() < jobs) {
      const size_t i = order[next++];
      std::string error;
      auto child = ChildProcess::Start(ChildArgs(*checks[i], s, o), &error);
      if (!child) {
        // A failed start becomes this check's result and takes up no slot; the loop goes on to the
        // next check.
        results[i] = {checks[i]->name, Verdict::Crashed, {"not started: " + error}, 0};
        continue;
      }
      running.push_back({i, std::move(child), Clock::now()});
    }
    bool any = false;
    for (auto it = running.begin(); it != running.end();) {
      const double seconds = std::chrono::duration<double>(Clock::now() - it->start).count();
      const double timeout = TimeoutOf(checks[it->index]->name, o);
      // The state is asked before the clock is compared, so a child that has ended keeps its own
      // verdict even if it is noticed after its timeout.
      if (!it->child->Ended()) {
        if (seconds < timeout) {
          ++it;
          continue;
        }
        it->child->Kill();
      }
      results[it->index] = Judge(checks[it->index]->name, it->child->End(), seconds, timeout);
      // Also destroys the ChildProcess and with it the temporary file, so End must have been
      // called before.
      it = running.erase(it);
      any = true;
    }
    // Sleeps only when no child ended; otherwise the free slots are filled at once.
    if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return results;
}

struct Skip {
  std::string name, reason;
};

std::vector<Skip> ReadSkipFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw OptionsError{"cannot read the skip file " + path};
  std::vector<Skip> skips;
  std::string line;
  // Blank and comment lines are counted too, so the number in an error matches the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t gap = line.find_first_of(" \t", start);
    // In "fuzz.mutated-files  slow here" the gap is at 18 and the reason starts at 20. A name
    // alone, or one followed only by blanks, leaves npos and is refused.
    const size_t reason = gap == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", gap);
    if (reason == std::string::npos)
      throw OptionsError{path + ":" + std::to_string(number) + ": a check name and a reason"};
    skips.push_back({line.substr(start, gap - start), line.substr(reason)});
  }
  return skips;
}

std::vector<std::regex> Patterns(const std::vector<std::string>& texts) {
  std::vector<std::regex> patterns;
  for (const std::string& t : texts) {
    try {
      patterns.emplace_back(t);
    } catch (const std::regex_error&) {
      // Translated so that Validate's one handler reports a bad pattern as a usage error before
      // any check runs.
      throw OptionsError{"not a regular expression: " + t};
    }
  }
  return patterns;
}

int Usage(const std::string& message) {
  std::cerr << "zelhost validate: " << message << " (see zelhost validate --help)\n";
  return 2;
}

}  // namespace

int Validate(const std::vector<std::string>& args) {
  ValidateOptions o;
  std::vector<const Check*> chosen;
  std::vector<Skip> skips;
  try {
    o = ParseValidateOptions(args);
    if (o.help) {
      std::cout << kValidateUsage;
      return 0;
    }
    const auto include = Patterns(o.include), exclude = Patterns(o.exclude);
    if (o.skipFile) skips = ReadSkipFile(*o.skipFile);
    for (const Check& check : AllChecks()) {
      // regex_search matches anywhere in the name, so "fuzz" is enough to select
      // fuzz.mutated-files.
      const auto matches = [&](const std::regex& re) { return std::regex_search(check.name, re); };
      // No include pattern means all checks; an exclude pattern wins over an include.
      if (!include.empty() && std::none_of(include.begin(), include.end(), matches)) continue;
      if (std::any_of(exclude.begin(), exclude.end(), matches)) continue;
      // Only the address is kept, so the checks must stay in place until the results are written.
      chosen.push_back(&check);
    }
  } catch (const OptionsError& e) {
    return Usage(e.message);
  }
  // An unknown name only warns. It is looked up with FindCheck and not in chosen, so a skip for a
  // check that was filtered out raises no warning.
  for (const Skip& skip : skips)
    if (FindCheck(skip.name) == nullptr)
      std::cerr << "zelhost validate: warning: the skip file names no check " << skip.name << "\n";
  // Comes before the module is looked for, so listing works without one.
  if (o.list) {
    for (const Check* check : chosen) std::cout << check->name << "  " << check->description << "\n";
    return 0;
  }
  // An empty selection is an error, as a run of nothing would otherwise look like success.
  if (chosen.empty()) return Usage("no check is left to run");

  CheckSettings s;
  std::error_code ignored;
  s.modulePath = std::filesystem::absolute(o.module.empty() ? DefaultModule() : o.module, ignored).string();
  s.codecPath = CodecBeside(s.modulePath);
  s.seed = o.seed;
  s.fuzzSeconds = o.fuzzSeconds;
  if (o.samples) {
    if (!std::filesystem::is_directory(*o.samples)) return Usage("--samples: no folder " + *o.samples);
    s.samples = SampleFiles(*o.samples);
  }
  if (!std::filesystem::is_regular_file(s.modulePath)) {
    std::cerr << "zelhost validate: " << s.modulePath << ": no such module\n";
    return 1;
  }

  std::vector<const Check*> toRun;
  for (const Check* check : chosen) {
    auto skip = std::find_if(skips.begin(), skips.end(), [&](const Skip& k) { return k.name == check->name; });
    if (skip == skips.end()) toRun.push_back(check);
  }
  // With JSON, standard output is kept for the document, so the progress lines go to standard
  // error.
  std::ostream& progress = o.json ? std::cerr : std::cout;
  progress << "validate: " << s.modulePath << ", " << chosen.size() << (chosen.size() == 1 ? " check" : " checks")
           << ", seed " << s.seed << (o.level == RuleLevel::Contract ? ", the contract's rules judged" : "")
           << (o.inProcess ? ", in process" : "") << "\n";
  std::vector<CheckResult> ran;
  if (o.inProcess) {
    for (const Check* check : toRun) ran.push_back(RunHere(*check, s));
  } else {
    ran = RunIsolated(toRun, s, o);
  }
  // In the order they are listed, skipped ones in their place.
  std::vector<CheckResult> results;
  // Index into ran, which holds one result for each check in toRun, in that order. With A, B, C
  // chosen and B skipped, ran is A, C: A takes ran[0], B gets its reason, C takes ran[1]. Both
  // loops must use the same test for a skip, or results would land on the wrong check.
  size_t r = 0;
  for (const Check* check : chosen) {
    auto skip = std::find_if(skips.begin(), skips.end(), [&](const Skip& k) { return k.name == check->name; });
    if (skip != skips.end())
      results.push_back({check->name, Verdict::Skipped, {skip->reason}, 0});
    else
      results.push_back(ran[r++]);
  }
  // Must precede Count and the writers, so that the totals and the reports see the adjusted
  // results.
  for (CheckResult& result : results) JudgeAt(o.level, &result);
  const Totals totals = Count(results, o.level);
  if (o.json) WriteJson(std::cout, s.modulePath, s.seed, o.level, results);
  else WriteText(std::cout, results, o.onlyFailed);
  if (o.junit) {
    std::ofstream junit(*o.junit, std::ios::binary);
    WriteJunit(junit, s.modulePath, results);
    // Catches a file that never opened as well as a failed write, since the stream stays in its
    // failed state.
    if (!junit.flush()) {
      std::cerr << "zelhost validate: " << *o.junit << ": cannot be written\n";
      // A missing report turns 0 into 1, while a worse code such as 3 is kept.
      return std::max(totals.ExitCode(), 1);
    }
  }
  progress << SummaryLine(totals) << "\n";
  return totals.ExitCode();
}

int ValidateCheck(const std::vector<std::string>& args) {
  // First, so that a crash at any later point already ends with its exception code.
  BecomeCheckProcess();
  if (args.size() < 2) return 2;
  const Check* check = FindCheck(args[0]);
  if (check == nullptr) {
    // The parent sees exit code 2 and no verdict, calls it a crash and shows this line with it.
    std::cout << kLinePrefix << "no check " << args[0] << "\n";
    return 2;
  }
  CheckSettings s;
  s.modulePath = args[1];
  s.codecPath = CodecBeside(s.modulePath);
  s.sayWhatIsNext = true;
  // Reads options in pairs. An unknown option is passed over with its value, and a last word
  // without a value is ignored.
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    if (args[i] == "--seed") s.seed = static_cast<uint32_t>(std::stoul(args[i + 1]));
    if (args[i] == "--fuzz") s.fuzzSeconds = std::stod(args[i + 1]);
    if (args[i] == "--samples") s.samples = SampleFiles(args[i + 1]);
  }
  // Must be set before RunHere, or a call on a freed object would abort without printing a
  // verdict.
  checkHasProcess = true;
  const CheckResult r = RunHere(*check, s);
  SayResult(r);
  // What a failed module left behind is in its verdict already; a leak
  // checker's report of it at exit would only turn the verdict into a crash.
  if (r.verdict == Verdict::Failed) std::_Exit(0);
  return 0;
}

}  // namespace zel::validate
