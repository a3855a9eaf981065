/*
 * Keeps the module-wide count from which DllCanUnloadNow tells whether interface objects remain.
 */
#include "live_object_count.h"

namespace zel {
namespace {
uint32_t liveObjects = 0;
}

uint32_t LiveObjectCount() { return liveObjects; }
void RaiseLiveObjectCount() { ++liveObjects; }
void LowerLiveObjectCount() { --liveObjects; }

}  // namespace zel
