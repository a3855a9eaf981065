#pragma once

#include <zel/result_codes.h>

namespace zel {

// Hosts answer as COM does: a code with the top bit clear is a success, and
// some say so with a status (1 for a read cut short at the end of a stream,
// StatusIgnored). Every host answer the module goes on from passes through
// FromHost, so its own tests against Ok hold and no status reaches a host as
// a result of the module's.
inline bool Failed(Result r) { return (r & 0x80000000u) != 0; }
inline Result FromHost(Result r) { return Failed(r) ? r : Ok; }

}  // namespace zel
