# The header's operations are written only after InitInstance has run.
set(edit_replace [==[  instance->Operations = &instanceVtbl;
  instance->Callback = (ZelHostCallback*)&callback;
  instance->Allocator = (ZelHostAllocator*)&allocator;
  if ((r = init(instance)) != ZelOk) return Fail("the instance did not start", modulePath, r), 1;]==])
set(edit_with [==[  instance->Callback = (ZelHostCallback*)&callback;
  instance->Allocator = (ZelHostAllocator*)&allocator;
  if ((r = init(instance)) != ZelOk) return Fail("the instance did not start", modulePath, r), 1;
  instance->Operations = &instanceVtbl;]==])
set(expect host.instance.header)
set(call "InitInstance on a record whose header lacks word 0, the operations")
