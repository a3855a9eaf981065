/*
 * Turns planned faults into a verdict for each host call. The planning methods append rules, caps
 * and short-read marks; Check, in the header, counts the call and then consults Decide, Cap and
 * MarkShortStatus in that order. Decide takes the first rule that matches, and the other two then
 * adjust its verdict, or the default one. Counts per operation and in total run from the start or
 * the last Clear, while counts per key begin once a rule watches the key.
 */
#include "platform/host/fault_plan.h"

#include <algorithm>
#include <optional>

namespace zel::host {
namespace {

bool IsRead(const Operation& operation) {
  const std::string_view name = operation.Name();
  auto endsWith = [&](std::string_view tail) {
    // The size test must come first: for a name shorter than the tail the subtraction would wrap
    // and substr would throw.
    return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
  };
  return endsWith(".Read") || endsWith(".ReadRaw");
}

}  // namespace

void FaultPlan::FailNth(std::string operation, uint32_t n, Result code, When when) {
  rules_.push_back(Rule{false, Operation::Named(operation), false, {}, n, Verdict{code, when}});
}

void FaultPlan::FailKey(std::string operation, std::string key, Result code, uint32_t n,
                        When when) {
  rules_.push_back(
      Rule{false, Operation::Named(operation), true, std::move(key), n, Verdict{code, when}});
}

void FaultPlan::FailCall(uint32_t n, Result code, When when) {
  // The operation is never compared for a rule of any operation.
  rules_.push_back(Rule{true, Operation::Named(""), false, {}, n, Verdict{code, when}});
}

void FaultPlan::AnswerStatusCall(uint32_t n) {
  Rule rule{true, Operation::Named(""), false, {}, n, Verdict{StatusIgnored, When::AsStatus}};
  // Marks the code as provisional: Decide replaces StatusIgnored with 1 when the call turns out to
  // be a read.
  rule.comStatus = true;
  rules_.push_back(rule);
}

void FaultPlan::StatusOnShortReads(std::string operation) {
  shortStatus_.push_back(Operation::Named(operation).Id());
}

void FaultPlan::OverstateNth(std::string operation, uint32_t n, uint32_t extra) {
  Verdict verdict;
  verdict.overstate = extra;
  rules_.push_back(Rule{false, Operation::Named(operation), false, {}, n, verdict});
}

void FaultPlan::ShortenNth(std::string operation, uint32_t n, uint32_t maxBytes) {
  rules_.push_back(Rule{false, Operation::Named(operation), false, {}, n,
                        Verdict{0, When::Instead, maxBytes}});
}

void FaultPlan::CapReads(std::string operation, uint32_t maxBytes) {
  caps_.emplace_back(Operation::Named(operation).Id(), maxBytes);
}

void FaultPlan::Cap(const Operation& operation, Verdict* verdict) const {
  // The smallest limit wins whatever the order: a verdict limited to 100 stays at 100 under a cap
  // of 512 and drops to 64 under a cap of 64.
  for (const auto& [id, maxBytes] : caps_)
    if (id == operation.Id() && maxBytes < verdict->limit) verdict->limit = maxBytes;
}

void FaultPlan::MarkShortStatus(const Operation& operation, Verdict* verdict) const {
  for (uint32_t id : shortStatus_)
    if (id == operation.Id()) verdict->shortStatus = 1;
}

void FaultPlan::Clear() {
  rules_.clear();
  caps_.clear();
  shortStatus_.clear();
  handlesFixed_ = false;
  seeksStrict_ = false;
  // Zeroed in place, so the slots already grown for known operation IDs remain.
  std::fill(calls_.begin(), calls_.end(), 0);
  keyed_.clear();
  total_ = 0;
  fired_ = 0;
  lastFired_.clear();
}

// ID 7 needs 8 slots; the new ones start at 0, ready for the increment in Count.
void FaultPlan::Grow(uint32_t id) { calls_.resize(static_cast<size_t>(id) + 1, 0); }

Verdict FaultPlan::Decide(const Operation& operation, uint32_t nth, const FaultKey& key) {
  // A call is counted under its key only while a rule names that key, as a
  // keyed rule's n counts from when it was planned.
  std::optional<std::string> text;
  bool keyWatched = false;
  for (const Rule& rule : rules_)
    if (rule.byKey && rule.operation == operation) {
      if (!text) text = key.Text();
      if (rule.key == *text) {
        keyWatched = true;
        break;
      }
    }
  // Incremented once per call, however many rules name the key. If a rule with n = 2 is planned
  // after five unwatched calls with its key, the seventh such call is the one that hits.
  uint32_t nthWithKey = keyWatched ? ++keyed_[{operation.Id(), *text}] : 0;

  for (const Rule& rule : rules_) {
    // The keyed branch can dereference text because the loop above fills it at the first keyed
    // rule for this operation. total_ and nth already include the current call, so n = 1 means the
    // first.
    bool hit;
    if (rule.anyOperation) hit = rule.n == total_;
    else if (rule.operation != operation) hit = false;
    else if (!rule.byKey) hit = rule.n == nth;
    else hit = rule.key == *text && (rule.n == 0 || rule.n == nthWithKey);
    if (hit) {
      ++fired_;
      lastFired_ = std::string(operation.Name());
      // Returning here means a later rule matching the same call neither fires nor is counted in
      // fired_.
      if (!rule.comStatus) return rule.verdict;
      Verdict verdict = rule.verdict;
      if (IsRead(operation)) verdict.code = 1;
      return verdict;
    }
  }
  return Verdict{};
}

uint32_t FaultPlan::Calls(std::string_view operation) const {
  std::optional<Operation> known = Operation::Find(operation);
  return known ? Calls(*known) : 0;
}

uint32_t FaultPlan::Calls(const Operation& operation) const {
  // calls_ reaches only as far as the highest ID counted so far, so an operation beyond it has had
  // no calls.
  return operation.Id() < calls_.size() ? calls_[operation.Id()] : 0;
}

}  // namespace zel::host
