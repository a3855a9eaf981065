# The header's HostCallback is written only after InitInstance has run.
set(edit_replace [==[  instance->Callback = (ZelHostCallback*)&callback;
  instance->Allocator = (ZelHostAllocator*)&allocator;
  if ((r = init(instance)) != ZelOk) return Fail("the instance did not start", modulePath, r), 1;]==])
set(edit_with [==[  instance->Allocator = (ZelHostAllocator*)&allocator;
  if ((r = init(instance)) != ZelOk) return Fail("the instance did not start", modulePath, r), 1;
  instance->Callback = (ZelHostCallback*)&callback;]==])
set(expect host.instance.header)
set(call "InitInstance on a record whose header lacks word 2, the HostCallback")
