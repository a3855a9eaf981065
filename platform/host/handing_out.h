#pragma once

#include "platform/host/verdict.h"
#include <zel/unknown.h>

namespace zel::host {

// Runs the work of a call that hands out an object through *object. A
// failure planned for after the work releases the object and clears the
// out-parameter before it is answered: no host answers a failure with an
// object, and nobody would release it.
template <class T, class Body>
Result HandingOut(const Verdict& verdict, T** object, Body&& body) {
  const Result r = verdict.Run(body);
  if (verdict.FailsAfter() && *object != nullptr) {
    reinterpret_cast<Unknown*>(*object)->Release();
    *object = nullptr;
  }
  return r;
}

}  // namespace zel::host
