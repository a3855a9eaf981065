#include "validate_report.h"

#include "tools/zelhost/text_fields.h"

namespace zel::validate {
namespace {

using tool::JsonString;

std::string Seconds(double s) { return tool::FixedText(s, 2); }

std::string XmlText(const std::string& s) {
  std::string out;
  for (unsigned char ch : s) {
    switch (ch) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (ch < 0x20 && ch != '\n' && ch != '\t') out += ' ';
        else out += static_cast<char>(ch);
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += (text.empty() ? "" : "\n") + l;
  return text;
}

bool IsFailure(Verdict v) { return v == Verdict::Failed || v == Verdict::Crashed || v == Verdict::TimedOut; }

}  // namespace

Totals Count(const std::vector<CheckResult>& results) {
  Totals t;
  for (const CheckResult& r : results) {
    if (IsFailure(r.verdict)) ++t.failed;
    else if (r.verdict == Verdict::Skipped) ++t.skipped;
    else ++t.passed;
    if (r.verdict == Verdict::Crashed || r.verdict == Verdict::TimedOut) t.crashedOrTimedOut = true;
  }
  return t;
}

std::string SummaryLine(const Totals& t) {
  return "validate: " + std::to_string(t.passed) + " passed, " + std::to_string(t.failed) + " failed, " +
         std::to_string(t.skipped) + " skipped";
}

void WriteText(std::ostream& out, const std::vector<CheckResult>& results, bool onlyFailed) {
  for (const CheckResult& r : results) {
    if (onlyFailed && !IsFailure(r.verdict)) continue;
    std::string verdict = VerdictName(r.verdict);
    verdict.resize(10, ' ');
    out << verdict << r.name << " (" << Seconds(r.seconds) << " s)\n";
    for (const std::string& line : r.lines) out << "          " << line << "\n";
  }
}

void WriteJson(std::ostream& out, const std::string& module, uint32_t seed, const std::vector<CheckResult>& results) {
  const Totals t = Count(results);
  out << "{\"module\":" << JsonString(module) << ",\"seed\":" << seed << ",\"checks\":[";
  for (size_t i = 0; i < results.size(); ++i) {
    const CheckResult& r = results[i];
    out << (i ? "," : "") << "{\"name\":" << JsonString(r.name) << ",\"verdict\":" << JsonString(VerdictName(r.verdict))
        << ",\"seconds\":" << Seconds(r.seconds) << ",\"messages\":[";
    for (size_t j = 0; j < r.lines.size(); ++j) out << (j ? "," : "") << JsonString(r.lines[j]);
    out << "]}";
  }
  out << "],\"passed\":" << t.passed << ",\"failed\":" << t.failed << ",\"skipped\":" << t.skipped
      << ",\"exit\":" << t.ExitCode() << "}\n";
}

void WriteJunit(std::ostream& out, const std::string& module, const std::vector<CheckResult>& results) {
  size_t failures = 0, errors = 0, skipped = 0;
  double total = 0;
  for (const CheckResult& r : results) {
    failures += r.verdict == Verdict::Failed;
    errors += r.verdict == Verdict::Crashed || r.verdict == Verdict::TimedOut;
    skipped += r.verdict == Verdict::Skipped;
    total += r.seconds;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n"
      << "<testsuite name=\"zelhost validate\" tests=\"" << results.size() << "\" failures=\"" << failures
      << "\" errors=\"" << errors << "\" skipped=\"" << skipped << "\" time=\"" << Seconds(total) << "\">\n"
      << "<properties><property name=\"module\" value=\"" << XmlText(module) << "\"/></properties>\n";
  for (const CheckResult& r : results) {
    const std::string group = r.name.substr(0, r.name.find('.'));
    out << "<testcase classname=\"" << XmlText(group) << "\" name=\"" << XmlText(r.name) << "\" time=\""
        << Seconds(r.seconds) << "\">";
    const std::string text = XmlText(Joined(r.lines));
    const std::string first = r.lines.empty() ? std::string(VerdictName(r.verdict)) : XmlText(r.lines.front());
    if (r.verdict == Verdict::Failed)
      out << "<failure message=\"" << first << "\">" << text << "</failure>";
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
