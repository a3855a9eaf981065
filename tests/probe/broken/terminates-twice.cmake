# TermInstance comes twice on the same instance.
set(edit_replace [==[  term(instance);
  for (i = 0; i < entryCount; ++i) ReleaseCounted(entries[i]);]==])
set(edit_with [==[  term(instance);
  term(instance);
  for (i = 0; i < entryCount; ++i) ReleaseCounted(entries[i]);]==])
set(expect host.instance.term-last)
set(call "TermInstance on an instance already terminated")
