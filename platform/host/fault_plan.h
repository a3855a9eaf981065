#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/module/result_codes.h"

namespace zel::host {

// Makes chosen host calls fail. Every call that can fail is checked here with
// its operation name ("HostStream.Read") and a key (the dictionary key, the
// format name, the braced interface ID; empty for most calls). Counting is
// 1-based and runs whether or not a fault is planned, so a clean run tells a
// fault sweep how many calls there are to fail.
class FaultPlan {
 public:
  // The n-th call of the operation answers code.
  void FailNth(std::string operation, uint32_t n, Result code);
  // Calls of the operation with the key answer code: the n-th such call, or
  // every one when n is 0.
  void FailKey(std::string operation, std::string key, Result code, uint32_t n = 0);
  // The n-th checked call of any operation answers code.
  void FailCall(uint32_t n, Result code);
  // Forgets the planned faults and the counts.
  void Clear();

  // Counts the call; the code to answer instead of doing the work, or 0.
  Result Check(std::string_view operation, std::string_view key);

  uint32_t Calls(std::string_view operation) const;
  uint32_t TotalCalls() const { return total_; }
  // How many planned faults have been answered so far.
  uint32_t Fired() const { return fired_; }

 private:
  struct Rule {
    std::string operation;  // empty: any operation
    std::string key;
    bool byKey = false;
    uint32_t n = 0;  // 0: every matching call
    Result code = 0;
  };

  std::vector<Rule> rules_;
  std::map<std::string, uint32_t, std::less<>> calls_;
  std::map<std::string, uint32_t, std::less<>> keyedCalls_;  // "operation\nkey"
  uint32_t total_ = 0;
  uint32_t fired_ = 0;
};

}  // namespace zel::host
