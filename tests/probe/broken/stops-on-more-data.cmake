# One Push, whatever it answers: the delivery is left after its first block,
# and the reader is asked something else (a release alone would cancel the
# delivery, which is allowed).
set(edit_replace [==[  while (r == ZelOk &&
         (r = reader->lpVtbl->Push(reader, (ZelUnknown*)receptor, &ZelIID_SoundReceptor)) ==
             ZelErrMoreData) {
    r = ZelOk;
  }]==])
set(edit_with [==[  if (r == ZelOk &&
      (r = reader->lpVtbl->Push(reader, (ZelUnknown*)receptor, &ZelIID_SoundReceptor)) ==
          ZelErrMoreData) {
    uint32_t kinds = 0;
    r = reader->lpVtbl->CountReceptorKinds(reader, &kinds);
  }]==])
set(expect host.reader.push-on-more-data)
# More sound than one 64 KiB block holds.
set(input silence)
