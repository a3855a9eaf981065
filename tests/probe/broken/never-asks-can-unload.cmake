# The books are checked, but DllCanUnloadNow is never asked before the module
# is unloaded.
set(edit_replace [==[  if (exports->canUnloadNow() != ZelOk || instanceRefs != 0 || allocations != 0 || liveObjects != 0)]==])
set(edit_with [==[  (void)exports;
  if (instanceRefs != 0 || allocations != 0 || liveObjects != 0)]==])
set(expect host.unload.can-unload-now)
