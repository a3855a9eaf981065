# The second Tell answers one byte past where the stream stands; every other
# one is right. One breach, seen once: the probe goes on from the host's own
# count, and the next right answer is no breach.
set(edit_replace [==[  *position = ((StreamObject*)self)->position;]==])
set(edit_with [==[  {
    static int tells;
    *position = ((StreamObject*)self)->position + (tells++ == 1);
  }]==])
set(expect host.stream.tell-after-read)
set(call "HostStream#1.Tell\\(\\) -> 21, after Read\\(8\\) of 8 left it at 20")
