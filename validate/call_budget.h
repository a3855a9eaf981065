#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/fault_plan.h"
#include "platform/host/host_results.h"

namespace zel::validate {

// More host calls than any import of a file of that size makes, by far. An
// import that goes past it goes round in a circle (a chunk walk whose sizes
// wrap, as the contract's walk adds them): the call past the budget fails,
// so the check sees the stall itself and names its rule, instead of being
// killed at its timeout, which counts against the contract.
inline uint32_t CallBudget(size_t fileBytes) { return static_cast<uint32_t>(200 * fileBytes + 100000); }

// Plans the budget's failure; Spent says whether the import reached it.
inline void LimitCalls(host::FaultPlan& faults, size_t fileBytes) {
  faults.Clear();
  faults.FailCall(CallBudget(fileBytes), host::ErrHostFailure);
}
inline bool Spent(host::FaultPlan& faults) {
  const bool spent = faults.Fired() != 0;
  faults.Clear();
  return spent;
}

}  // namespace zel::validate
