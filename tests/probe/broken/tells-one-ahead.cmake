# Tell answers one byte past where the stream stands: after a Seek, not
# where it was sought.
set(edit_replace [==[  *position = ((StreamObject*)self)->position;]==])
set(edit_with [==[  *position = ((StreamObject*)self)->position + 1;]==])
set(expect host.stream.seek-then-tell)
