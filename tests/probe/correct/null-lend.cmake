# The first GetBuffer succeeds and lends nothing: a null buffer of 0 bytes,
# which reads nothing. (The module answers that Push with ErrNotSupported,
# and this host gives up.)
set(edit_replace [==[  *buffer = ((Receptor*)self)->buffer;
  *capacity = BUFFER_SIZE;]==])
set(edit_with [==[  {
    static int lends;
    const int none = lends++ == 0;
    *buffer = none ? NULL : ((Receptor*)self)->buffer;
    *capacity = none ? 0 : BUFFER_SIZE;
  }]==])
