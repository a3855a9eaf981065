# The host cancels the import after the first block by releasing the reader.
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
set(note "the delivery was cancelled")
set(input silence)
