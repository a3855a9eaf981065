#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "tools/zelhost/commands/session.h"

namespace zel::python {

// The module takes one call at a time: every call into it, from any thread,
// is made holding this lock (taken with the GIL released, never the other way
// round, so a thread waiting for it never holds up the interpreter).
std::mutex& ModuleLock();

// The process's session: the module at modulePath loaded, its class
// registered and the codec library's decoders made creatable. Made on first
// use, never at import, so a process started from a pickled call (a cluster's
// worker) makes its own; a process forked from one that had a session leaves
// the parent's alone and makes another. A session at another path replaces
// it. Call with ModuleLock held. Throws Failure when the module cannot be
// loaded.
std::shared_ptr<tool::Session> TheSession(const std::string& modulePath);

// Ends the session, if any: the shutdown hook, the instance, the books. What
// is wrong, empty when the host got everything back. A session still held by
// an open blocks() iterator is left alone and said so. Call with ModuleLock
// held.
std::string FinishSession();

}  // namespace zel::python
