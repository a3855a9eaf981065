# The instance is used without InitInstance (the record is zeroed, so the
# module of today does not notice).
set(edit_replace [==[  if ((r = init(instance)) != ZelOk) return Fail("the instance did not start", modulePath, r), 1;]==])
set(edit_with [==[  (void)init;]==])
set(expect host.instance.init-first)
