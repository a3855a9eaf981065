/*
 * Cuts a stream of deliveries down to one byte window, by counting what has arrived.
 */
#include "tools/zelhost/output/trim_sink.h"

#include <algorithm>

namespace zel::tool {

Result TrimSink::Put(const uint8_t* bytes, size_t count) {
  if (!planned_) {
    plan_ = describe_();
    planned_ = true;
  }
  if (!plan_.refusal.empty()) return ErrNotSupported;
  const uint64_t begin = seen_;
  seen_ += count;
  // The kept window of the delivery, [skip, skip + limit).
  const uint64_t from = std::max(begin, plan_.skip);
  uint64_t to = seen_;
  if (plan_.limit) to = std::min(to, plan_.skip + *plan_.limit);
  // With skip 10, limit 20 and deliveries of 16, the first passes 6 bytes from offset 10, the
  // second 14, then ends. Outside the window, next_ still gets an empty Put.
  const Result r = from >= to ? next_->Put(bytes, 0)
                              : next_->Put(bytes + (from - begin), static_cast<size_t>(to - from));
  if (r != 0 || !plan_.limit || seen_ < plan_.skip + *plan_.limit) return r;
  enough_ = true;
  return ErrEndOfData;
}

}  // namespace zel::tool
