# One Push, whatever it answers: the delivery is left after its first block.
set(edit_replace [==[  while (r == ZelOk &&
         (r = reader->lpVtbl->Push(reader, (ZelUnknown*)receptor, &ZelIID_SoundReceptor)) ==
             ZelErrMoreData) {
    r = ZelOk;
  }]==])
set(edit_with [==[  if (r == ZelOk &&
      (r = reader->lpVtbl->Push(reader, (ZelUnknown*)receptor, &ZelIID_SoundReceptor)) ==
          ZelErrMoreData) {
    r = ZelOk;
  }]==])
set(expect host.reader.push-on-more-data)
# More sound than one 64 KiB block holds.
set(input silence)
