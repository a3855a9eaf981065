#pragma once

#include <cstdint>

#include <zel/result_codes.h>

namespace zel::host {

// When a planned answer is given: in place of the call's work, once the
// work is done (a Read that delivers its bytes and answers ErrEndOfData), or
// in place of the 0 of a call whose work succeeded, as hosts that answer as
// COM does say success with a status (1, StatusIgnored).
enum class When { Instead, After, AsStatus };

// What the fault plan decided for one call: a code to answer (0: none), when
// to answer it, the most bytes a read may deliver, the status a read answers
// when it delivers fewer bytes than asked (0: none), and how many bytes more
// than it was asked a read reports (0: it reports what it delivered).
struct Verdict {
  Result code = 0;
  When when = When::Instead;
  uint32_t limit = UINT32_MAX;
  Result shortStatus = 0;
  uint32_t overstate = 0;

  bool Refuses() const { return code != 0 && when == When::Instead; }
  bool FailsAfter() const { return code != 0 && when == When::After; }
  uint32_t Limit(uint32_t count) const { return count < limit ? count : limit; }

  // Runs the call's work unless the call is refused; a failure planned for
  // after the work replaces whatever the work answered, a status only its
  // success.
  template <class Body>
  Result Run(Body&& body) const {
    if (Refuses()) return code;
    Result result = body();
    if (when == When::AsStatus) return result == 0 ? code : result;
    return code != 0 ? code : result;
  }
};

}  // namespace zel::host
