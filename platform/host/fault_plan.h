#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/fault_key.h"
#include "platform/host/operation.h"
#include "platform/host/verdict.h"
#include <zel/result_codes.h>

namespace zel::host {

// Makes chosen host calls fail. Every call that can fail is checked here with
// its operation and a key (the dictionary key, the format name, the braced
// interface ID; empty for most calls). Counting is 1-based and runs whether
// or not a fault is planned, so a clean run tells a fault sweep how many
// calls there are to fail. With nothing planned a check is two increments;
// the key is looked at only when a rule names one for that operation.
class FaultPlan {
 public:
  using When = host::When;

  // The n-th call of the operation answers code.
  void FailNth(std::string operation, uint32_t n, Result code, When when = When::Instead);
  // Calls of the operation with the key answer code: the n-th such call, or
  // every one when n is 0.
  void FailKey(std::string operation, std::string key, Result code, uint32_t n = 0,
               When when = When::Instead);
  // The n-th checked call of any operation answers code.
  void FailCall(uint32_t n, Result code, When when = When::Instead);
  // The n-th checked call of any operation does its work and, where it
  // succeeds, answers a status instead of 0, as a host that answers as COM
  // does may: 1 from a read (the status of a read cut short at the end),
  // StatusIgnored from any other call.
  void AnswerStatusCall(uint32_t n);
  // Every call of a read operation that delivers fewer bytes than it was
  // asked answers 1 instead of 0, as a COM stream does at its end. No fault:
  // it holds alongside the rules and is not counted as fired.
  void StatusOnShortReads(std::string operation);
  // The n-th call of a read operation delivers its bytes and reports extra
  // bytes more than it was asked, as a faulty host may.
  void OverstateNth(std::string operation, uint32_t n, uint32_t extra);
  // The n-th call of a read operation delivers at most maxBytes and answers 0.
  void ShortenNth(std::string operation, uint32_t n, uint32_t maxBytes);
  // The n-th call of a read operation delivers nothing and answers 0, as a
  // stream with nothing at hand yet may.
  void EmptyNth(std::string operation, uint32_t n) { ShortenNth(std::move(operation), n, 0); }
  // Every call of a read operation ("HostStream.Read", "HandleStream.Read")
  // delivers at most maxBytes, as streams that read in chunks do. A cap is
  // no fault: it holds alongside the rules and is not counted as fired.
  void CapReads(std::string operation, uint32_t maxBytes);
  // Handle streams write no further than the size their handle was
  // allocated with: the rest of a write is refused with a short count.
  void FixHandleCapacity() { handlesFixed_ = true; }
  bool HandlesFixed() const { return handlesFixed_; }
  // Streams refuse a Seek past their end with kSeekPastEnd, as strict hosts
  // do, where the stand-in's own streams allow it.
  void RefuseSeeksPastEnd() { seeksStrict_ = true; }
  bool SeeksPastEndRefused() const { return seeksStrict_; }
  static constexpr Result kSeekPastEnd = 0x80030019;
  // Forgets the planned faults and the counts.
  void Clear();

  // Counts the call and says what to do with it. The first rule that matches
  // decides; a call no rule matches runs as usual.
  Verdict Check(const Operation& operation, const FaultKey& key = FaultKey()) {
    uint32_t nth = Count(operation);
    if (rules_.empty() && caps_.empty() && shortStatus_.empty()) return Verdict{};
    Verdict verdict = rules_.empty() ? Verdict{} : Decide(operation, nth, key);
    if (!caps_.empty()) Cap(operation, &verdict);
    if (!shortStatus_.empty()) MarkShortStatus(operation, &verdict);
    return verdict;
  }

  uint32_t Calls(std::string_view operation) const;
  uint32_t Calls(const Operation& operation) const;
  uint32_t TotalCalls() const { return total_; }
  // How many planned faults (shortened reads among them) have been answered.
  uint32_t Fired() const { return fired_; }
  // The operation of the last call a rule made fail; empty when none did.
  const std::string& LastFired() const { return lastFired_; }

 private:
  struct Rule {
    bool anyOperation = false;
    Operation operation;
    bool byKey = false;
    std::string key;
    uint32_t n = 0;  // 0: every matching call (keyed rules only)
    Verdict verdict;
    bool comStatus = false;  // the code is the status of the operation's kind
  };

  uint32_t Count(const Operation& operation) {
    ++total_;
    if (operation.Id() >= calls_.size()) Grow(operation.Id());
    return ++calls_[operation.Id()];
  }
  void Grow(uint32_t id);
  void Cap(const Operation& operation, Verdict* verdict) const;
  void MarkShortStatus(const Operation& operation, Verdict* verdict) const;
  Verdict Decide(const Operation& operation, uint32_t nth, const FaultKey& key);

  std::vector<Rule> rules_;
  std::vector<uint32_t> calls_;                                // by operation ID
  std::map<std::pair<uint32_t, std::string>, uint32_t> keyed_;  // (operation ID, key)
  std::vector<std::pair<uint32_t, uint32_t>> caps_;             // (operation ID, most bytes)
  std::vector<uint32_t> shortStatus_;                           // operation IDs
  bool handlesFixed_ = false;
  bool seeksStrict_ = false;
  uint32_t total_ = 0;
  uint32_t fired_ = 0;
  std::string lastFired_;
};

}  // namespace zel::host
