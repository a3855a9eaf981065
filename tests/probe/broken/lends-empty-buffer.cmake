# The first GetBuffer succeeds with a buffer of 0 bytes; later ones lend the
# whole buffer. (A receptor that always lends 0 bytes is answered ErrMoreData
# with nothing delivered at every Push, and would be pushed forever.)
set(edit_replace [==[  *capacity = BUFFER_SIZE;]==])
set(edit_with [==[  {
    static int lends;
    *capacity = lends++ == 0 ? 0 : BUFFER_SIZE;
  }]==])
set(expect host.receptor.buffer-lent)
