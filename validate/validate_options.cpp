/*
 * Turns the arguments of the validate command into a ValidateOptions and holds the usage text.
 * Arguments are read once from left to right, and an option that takes a value consumes the
 * argument after it. Any mistake is thrown as an OptionsError, so a caller never receives
 * half-read options. Repeated --include and --exclude add up, while for other options with a value
 * the last one wins.
 */
#include "validate_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace zel::validate {

// The defaults named here repeat the initial values in ValidateOptions, and exit codes 0, 1 and 3
// repeat Totals::ExitCode, so a change to one needs the other.
const char* const kValidateUsage =
    "usage: zelhost validate [MODULE] [options]\n"
    "Checks a ZEL import module (default: the one next to zelhost) against what hosts rely on,\n"
    "each check in a process of its own. Exit 0 when nothing failed, 1 when a check failed,\n"
    "3 when one crashed or ran out of time, 2 for a mistake on the command line.\n"
    "\n"
    "  --list                every check with a line on what it checks\n"
    "  --include RE          only checks whose name matches (repeatable)\n"
    "  --exclude RE          not the checks whose name matches (repeatable; wins over --include)\n"
    "  --skip-file FILE      checks to skip: a name and the reason on each line, # for comments\n"
    "  --json                the results as one JSON object on standard output\n"
    "  --junit FILE          the results as a JUnit XML file as well\n"
    "  --in-process          run the checks here, one after another, for a debugger (no timeout)\n"
    "  --timeout SECONDS     the most a check may take before it is killed (default 60)\n"
    "  --jobs N              checks run at once (default: one per processor)\n"
    "  --only-failed         show only the checks that failed, crashed or timed out\n"
    "  --seed N              the seed of every random choice (default 1)\n"
    "  --samples DIR         the *.zel files of DIR too\n"
    "  --fuzz SECONDS        how long fuzz.mutated-files runs (default 2)\n"
    "  --rules contract|all  judge the contract's rules only, or the sound rules too (default all)\n";

namespace {

// Accepts text that strtod consumes to its end and that lies from least to most, both included.
// With whole set, the value must have no fraction, not the spelling: "1e2" passes as 100, "1.5" is
// refused.
double Number(const std::string& option, const std::string& text, double least, double most,
              bool whole = false) {
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Empty text needs its own test because end then points at the terminator, as after a full
  // parse. NaN needs isfinite because its comparisons with least and most are both false.
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < least || value > most ||
      (whole && std::floor(value) != value))
    throw OptionsError{option + " needs a number from " + std::to_string(static_cast<long long>(least)) + " to " +
                       std::to_string(static_cast<long long>(most)) + ", not '" + text + "'"};
  return value;
}

// The words are matched exactly, case included, and are the ones LevelName writes back.
RuleLevel Level(const std::string& text) {
  if (text == "contract") return RuleLevel::Contract;
  if (text == "all") return RuleLevel::All;
  throw OptionsError{"--rules needs contract or all, not '" + text + "'"};
}

}  // namespace

ValidateOptions ParseValidateOptions(const std::vector<std::string>& args) {
  ValidateOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the value, so the loop does not see it as an option. The next argument is taken
    // whatever it looks like: "--include --list" makes "--list" the pattern. The reference a still
    // names the option afterwards, which the error messages rely on.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw OptionsError{a + " needs a value"};
      return args[++i];
    };
    // The test for a leading dash has to follow all known options, as it rejects whatever they
    // left. The limits given to Number keep the casts in range: 4294967295 is the largest
    // uint32_t.
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--list") o.list = true;
    else if (a == "--include") o.include.push_back(value());
    else if (a == "--exclude") o.exclude.push_back(value());
    else if (a == "--skip-file") o.skipFile = value();
    else if (a == "--json") o.json = true;
    else if (a == "--junit") o.junit = value();
    else if (a == "--in-process") o.inProcess = true;
    else if (a == "--timeout") o.timeoutSeconds = Number(a, value(), 0.1, 86400);
    else if (a == "--jobs") o.jobs = static_cast<unsigned>(Number(a, value(), 1, 256, true));
    else if (a == "--only-failed") o.onlyFailed = true;
    else if (a == "--seed") o.seed = static_cast<uint32_t>(Number(a, value(), 0, 4294967295.0, true));
    else if (a == "--samples") o.samples = value();
    else if (a == "--fuzz") o.fuzzSeconds = Number(a, value(), 0, 86400);
    else if (a == "--rules") o.level = Level(value());
    else if (!a.empty() && a[0] == '-' && a != "-") throw OptionsError{"unknown option " + a};
    else if (o.module.empty()) o.module = a;
    else throw OptionsError{"one module at a time, not also " + a};
  }
  // Reached with --help too, which does not end the parsing, so a mistake elsewhere on the line
  // still throws.
  return o;
}

}  // namespace zel::validate
