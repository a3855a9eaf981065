#pragma once

#include <cstdint>

namespace zel {

// Interface objects alive in the whole module: raised when an object's memory
// is obtained, lowered when it is given back. Plain values: the host calls into
// the module one call at a time.
uint32_t LiveObjectCount();
void RaiseLiveObjectCount();
void LowerLiveObjectCount();

}  // namespace zel
