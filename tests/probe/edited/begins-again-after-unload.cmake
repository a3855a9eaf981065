# Once shut down (DllCanUnloadNow answered 0, the probe gave the module
# back), the host begins a second instance on the hooks it was given before,
# and shuts it down again: the probe loads the module again for it.
set(edit_replace [==[  if (ShutDown(instance, term, &exports) != ZelOk && r == ZelOk) r = HostErrFailure;]==])
set(edit_with [==[  if (ShutDown(instance, term, &exports) != ZelOk && r == ZelOk) r = HostErrFailure;
  memset(instance, 0, size);
  instance->Operations = &instanceVtbl;
  instance->Callback = (ZelHostCallback*)&callback;
  instance->Allocator = (ZelHostAllocator*)&allocator;
  if (init(instance) != ZelOk || ShutDown(instance, term, &exports) != ZelOk) r = HostErrFailure;]==])
