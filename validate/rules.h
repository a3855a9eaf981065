#pragma once

#include <string>
#include <vector>

namespace zel::validate {

// Where a rule a check applies comes from: what the contract requires, or
// the sound rules, which replace what the contract allows where a module
// that follows it to the letter would lose sound or crash.
enum class RuleSource { Contract, SoundRules };

// Which rules a run judges: the contract's alone, or the sound rules too.
// The checks of both run at either level; at the contract's, a sound rule's
// findings are reported and fail nothing.
enum class RuleLevel { Contract, All };

struct Rule {
  const char* name;
  RuleSource source;
  const char* text;
};

// "the contract", "the sound rules".
const char* SourceName(RuleSource source);
// Every rule, in the order the guide lists them.
const std::vector<Rule>& AllRules();
// The rule of that name; every name a check uses is in the table.
const Rule& RuleNamed(const std::string& name);
// "[rule NAME, from SOURCE]", the end of every failure line.
std::string RuleTag(const Rule& rule);

}  // namespace zel::validate
