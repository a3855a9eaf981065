#pragma once

#include <cstdint>

#include <zel/result_codes.h>

namespace zel::host {

// When a planned failure is answered: in place of the call's work, or once
// the work is done (a Read that delivers its bytes and answers ErrEndOfData).
enum class When { Instead, After };

// What the fault plan decided for one call: a code to answer (0: none), when
// to answer it, and the most bytes a read may deliver.
struct Verdict {
  Result code = 0;
  When when = When::Instead;
  uint32_t limit = UINT32_MAX;

  bool Refuses() const { return code != 0 && when == When::Instead; }
  bool FailsAfter() const { return code != 0 && when == When::After; }
  uint32_t Limit(uint32_t count) const { return count < limit ? count : limit; }

  // Runs the call's work unless the call is refused; a failure planned for
  // after the work replaces whatever the work answered.
  template <class Body>
  Result Run(Body&& body) const {
    if (Refuses()) return code;
    Result result = body();
    return code != 0 ? code : result;
  }
};

}  // namespace zel::host
