#pragma once

#include <functional>
#include <memory>

#include "tools/zelhost/output/decode_plan.h"
#include "platform/host/sink.h"

namespace zel::tool {

// Passes on the part of a delivery the plan keeps: it drops the first
// `skip` bytes and everything after `limit` more. The plan is asked for once,
// with the first bytes; a plan that refuses fails the delivery before any
// byte is passed on. Once the limit is reached the sink answers ErrEndOfData,
// which ends the delivery there instead of decoding a long file's rest for
// nothing; Enough() then tells that failure from a real one.
class TrimSink final : public host::Sink {
 public:
  TrimSink(std::shared_ptr<host::Sink> next, std::function<TrimPlan()> plan)
      : next_(std::move(next)), describe_(std::move(plan)) {}

  Result Put(const uint8_t* bytes, size_t count) override;
  Result Flush() override { return next_->Flush(); }

  const std::string& Refusal() const { return plan_.refusal; }
  bool Enough() const { return enough_; }

 private:
  std::shared_ptr<host::Sink> next_;
  std::function<TrimPlan()> describe_;
  TrimPlan plan_;
  bool planned_ = false;
  uint64_t seen_ = 0;
  bool enough_ = false;
};

}  // namespace zel::tool
