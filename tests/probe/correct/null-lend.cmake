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
# What it lent comes back with nothing in it.
set(edit_replace_2 [==[  if (fwrite(bytes, 1, count, r->out) != count) return r->failure = HostErrWriteFault;]==])
set(edit_with_2 [==[  if (count != 0 && fwrite(bytes, 1, count, r->out) != count) return r->failure = HostErrWriteFault;]==])
