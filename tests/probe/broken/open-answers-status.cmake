# A file stream's Open answers 1 when it opened the file, as a COM status:
# the module of today takes it for success, one that tests against 0 would
# not.
set(edit_replace [==[  s->position = 0;
  return ZelOk;
}
static ZelResult ZEL_CALL FileRead(]==])
set(edit_with [==[  s->position = 0;
  return 1;
}
static ZelResult ZEL_CALL FileRead(]==])
set(expect host.results.codes)
set(call "HostStream#1.Open\\(\\) -> 0x00000001: a status")
