#include "platform/host/fault_plan.h"

namespace zel::host {

namespace {

uint32_t Bump(std::map<std::string, uint32_t, std::less<>>& counts, std::string_view name) {
  auto it = counts.find(name);
  if (it == counts.end()) it = counts.emplace(std::string(name), 0).first;
  return ++it->second;
}

}  // namespace

void FaultPlan::FailNth(std::string operation, uint32_t n, Result code) {
  rules_.push_back(Rule{std::move(operation), {}, false, n, code});
}

void FaultPlan::FailKey(std::string operation, std::string key, Result code, uint32_t n) {
  rules_.push_back(Rule{std::move(operation), std::move(key), true, n, code});
}

void FaultPlan::FailCall(uint32_t n, Result code) { rules_.push_back(Rule{{}, {}, false, n, code}); }

void FaultPlan::Clear() {
  rules_.clear();
  calls_.clear();
  keyedCalls_.clear();
  total_ = 0;
  fired_ = 0;
}

Result FaultPlan::Check(std::string_view operation, std::string_view key) {
  uint32_t nth = Bump(calls_, operation);
  uint32_t global = ++total_;
  uint32_t nthWithKey = 0;
  bool keyCounted = false;
  for (const Rule& rule : rules_) {
    bool hit = false;
    if (rule.operation.empty()) {
      hit = rule.n == global;
    } else if (rule.operation == operation && !rule.byKey) {
      hit = rule.n == nth;
    } else if (rule.operation == operation && rule.key == key) {
      if (!keyCounted) {
        nthWithKey = Bump(keyedCalls_, std::string(operation) + '\n' + std::string(key));
        keyCounted = true;
      }
      hit = rule.n == 0 || rule.n == nthWithKey;
    }
    if (hit) {
      ++fired_;
      return rule.code;
    }
  }
  return 0;
}

uint32_t FaultPlan::Calls(std::string_view operation) const {
  auto it = calls_.find(operation);
  return it == calls_.end() ? 0 : it->second;
}

}  // namespace zel::host
