# The header's HostAllocator is written only after InitInstance has run (the
# module of today reads it later, so it does not notice).
set(edit_replace [==[  instance->Allocator = (ZelHostAllocator*)&allocator;
  if ((r = init(instance)) != ZelOk) return Fail("the instance did not start", modulePath, r), 1;]==])
set(edit_with [==[  if ((r = init(instance)) != ZelOk) return Fail("the instance did not start", modulePath, r), 1;
  instance->Allocator = (ZelHostAllocator*)&allocator;]==])
set(expect host.instance.header)
set(call "InitInstance on a record whose header lacks word 3, the HostAllocator")
