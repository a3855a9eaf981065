/*
 * Counts the results of the checks and writes them as text, JSON or JUnit XML. JudgeAt may first
 * soften a verdict for the chosen rule level; it has to run before the counting and writing, which
 * go by the verdict they find. Count gathers the totals behind the summary line, the JSON fields
 * and the exit code, while the JUnit writer makes its own tallies because that format separates
 * failures from errors.
 */
#include "validate_report.h"

#include "tools/zelhost/text/text_fields.h"

namespace zel::validate {
namespace {

using tool::JsonString;

// Goes into the JSON without quotes, so the result must remain a bare number.
std::string Seconds(double s) { return tool::FixedText(s, 2); }

// Escapes for element text and for attributes in double quotes; apostrophes pass unchanged, so the
// result does not suit attributes in single quotes.
std::string XmlText(const std::string& s) {
  std::string out;
  // Read as unsigned char because bytes of 0x80 and up could be negative as plain char and would
  // then be taken for control characters, spoiling UTF-8 text.
  for (unsigned char ch : s) {
    switch (ch) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default:
        // XML 1.0 forbids most control characters even when escaped, so they become spaces;
        // newline and tab are kept.
        if (ch < 0x20 && ch != '\n' && ch != '\t') out += ' ';
        else out += static_cast<char>(ch);
    }
  }
  return out;
}

// The separator depends on the text so far, not on the position, so empty lines at the start
// vanish: "" and "a" give "a".
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += (text.empty() ? "" : "\n") + l;
  return text;
}

bool IsFailure(Verdict v) { return v == Verdict::Failed || v == Verdict::Crashed || v == Verdict::TimedOut; }
// The failures in which the check did not finish by itself; they lead to exit code 3 instead of 1.
bool Ended(Verdict v) { return v == Verdict::Crashed || v == Verdict::TimedOut; }

// The sources a failed check's findings are against, for JUnit's type.
std::string Against(const CheckResult& r) {
  if (r.againstContract != 0 && r.againstSoundRules != 0) return "against the contract and the sound rules";
  // With neither count set, the answer falls back to the contract.
  return r.againstSoundRules != 0 ? "against the sound rules" : "against the contract";
}

}  // namespace

const char* LevelName(RuleLevel level) { return level == RuleLevel::Contract ? "contract" : "all"; }

void JudgeAt(RuleLevel level, CheckResult* r) {
  // One failure against the contract is enough to keep the verdict, and crashes and time-outs
  // leave here because they are not Failed. A second call changes nothing, since the verdict is
  // then Warning.
  if (level != RuleLevel::Contract || r->verdict != Verdict::Failed || r->againstContract != 0) return;
  // Three sound rule failures and none against the contract end as a Warning with the line "3
  // failures against the sound rules, ...". The counts stay as they were, so Count still sees
  // them.
  r->verdict = Verdict::Warning;
  r->lines.push_back(std::to_string(r->againstSoundRules) +
                     (r->againstSoundRules == 1 ? " failure" : " failures") +
                     " against the sound rules, not judged at --rules contract");
}

Totals Count(const std::vector<CheckResult>& results, RuleLevel level) {
  Totals t;
  t.level = level;
  for (const CheckResult& r : results) {
    // Each result lands in exactly one of the three counts, so they add up to the number of
    // results; a Warning counts as passed.
    if (IsFailure(r.verdict)) ++t.failed;
    else if (r.verdict == Verdict::Skipped) ++t.skipped;
    else ++t.passed;
    if (Ended(r.verdict)) t.crashedOrTimedOut = true;
    // These count checks, not failures: a check with three contract failures adds one. A check can
    // add to both sources, so their sum may exceed failed.
    if (r.againstContract != 0 || Ended(r.verdict)) ++t.againstContract;
    if (r.againstSoundRules != 0) ++t.againstSoundRules;
  }
  return t;
}

// At the contract level this reads, for example, "validate: 8 passed, 1 failed (1 against the
// contract; 2 against the sound rules, not judged), 0 skipped".
std::string SummaryLine(const Totals& t) {
  const std::string sound = std::to_string(t.againstSoundRules) + " against the sound rules";
  return "validate: " + std::to_string(t.passed) + " passed, " + std::to_string(t.failed) + " failed (" +
         std::to_string(t.againstContract) + " against the contract" +
         (t.level == RuleLevel::Contract ? "; " + sound + ", not judged" : ", " + sound) + "), " +
         std::to_string(t.skipped) + " skipped";
}

void WriteText(std::ostream& out, const std::vector<CheckResult>& results, bool onlyFailed) {
  for (const CheckResult& r : results) {
    if (onlyFailed && !IsFailure(r.verdict)) continue;
    std::string verdict = VerdictName(r.verdict);
    // Pads the verdict to ten columns, matching the ten spaces before each message below, so
    // messages line up under the check's name.
    verdict.resize(10, ' ');
    out << verdict << r.name << " (" << Seconds(r.seconds) << " s)\n";
    for (const std::string& line : r.lines) out << "          " << line << "\n";
  }
}

void WriteJson(std::ostream& out, const std::string& module, uint32_t seed, RuleLevel level,
               const std::vector<CheckResult>& results) {
  // Counted from the same results as are listed, so "exit" agrees with the verdicts above it.
  const Totals t = Count(results, level);
  out << "{\"module\":" << JsonString(module) << ",\"seed\":" << seed << ",\"rules\":" << JsonString(LevelName(level))
      << ",\"checks\":[";
  for (size_t i = 0; i < results.size(); ++i) {
    const CheckResult& r = results[i];
    // The counts here are single failures, whereas the failed_against fields at the end count
    // checks.
    out << (i ? "," : "") << "{\"name\":" << JsonString(r.name) << ",\"verdict\":" << JsonString(VerdictName(r.verdict))
        << ",\"seconds\":" << Seconds(r.seconds) << ",\"against_contract\":" << r.againstContract
        << ",\"against_sound_rules\":" << r.againstSoundRules << ",\"messages\":[";
    for (size_t j = 0; j < r.lines.size(); ++j) out << (j ? "," : "") << JsonString(r.lines[j]);
    out << "]}";
  }
  out << "],\"passed\":" << t.passed << ",\"failed\":" << t.failed << ",\"failed_against_contract\":" << t.againstContract
      << ",\"failed_against_sound_rules\":" << t.againstSoundRules << ",\"skipped\":" << t.skipped
      << ",\"exit\":" << t.ExitCode() << "}\n";
}

void WriteJunit(std::ostream& out, const std::string& module, const std::vector<CheckResult>& results) {
  // The testsuite element carries the totals as attributes ahead of its test cases, hence a
  // separate pass over the results.
  size_t failures = 0, errors = 0, skipped = 0;
  double total = 0;
  for (const CheckResult& r : results) {
    failures += r.verdict == Verdict::Failed;
    errors += r.verdict == Verdict::Crashed || r.verdict == Verdict::TimedOut;
    skipped += r.verdict == Verdict::Skipped;
    // A sum of the checks' own times, which can exceed the elapsed time when checks run at once.
    total += r.seconds;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n"
      << "<testsuite name=\"zelhost validate\" tests=\"" << results.size() << "\" failures=\"" << failures
      << "\" errors=\"" << errors << "\" skipped=\"" << skipped << "\" time=\"" << Seconds(total) << "\">\n"
      << "<properties><property name=\"module\" value=\"" << XmlText(module) << "\"/></properties>\n";
  for (const CheckResult& r : results) {
    // "fuzz.mutated-files" gives the group "fuzz"; a name without a dot is its own group, because
    // substr then takes everything.
    const std::string group = r.name.substr(0, r.name.find('.'));
    out << "<testcase classname=\"" << XmlText(group) << "\" name=\"" << XmlText(r.name) << "\" time=\""
        << Seconds(r.seconds) << "\">";
    const std::string text = XmlText(Joined(r.lines));
    // The message attribute needs some text, so a result without lines shows its verdict name.
    const std::string first = r.lines.empty() ? std::string(VerdictName(r.verdict)) : XmlText(r.lines.front());
    // The last branch takes passed checks and warnings, whose lines are shown as output without
    // counting as failures.
    if (r.verdict == Verdict::Failed)
      out << "<failure type=\"" << Against(r) << "\" message=\"" << first << "\">" << text << "</failure>";
    else if (r.verdict == Verdict::Crashed || r.verdict == Verdict::TimedOut)
      out << "<error type=\"" << VerdictName(r.verdict) << "\" message=\"" << first << "\">" << text << "</error>";
    else if (r.verdict == Verdict::Skipped)
      out << "<skipped message=\"" << first << "\"/>";
    else if (!r.lines.empty())
      out << "<system-out>" << text << "</system-out>";
    out << "</testcase>\n";
  }
  out << "</testsuite>\n</testsuites>\n";
}

}  // namespace zel::validate
