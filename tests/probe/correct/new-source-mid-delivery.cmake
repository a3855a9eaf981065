# After the first block the source is set again and the pushes go on: the
# delivery starts over from the new source.
set(edit_replace [==[             ZelErrMoreData) {
    r = ZelOk;
  }]==])
set(edit_with [==[             ZelErrMoreData) {
    static int again;
    r = again++ == 0 ? reader->lpVtbl->SetSource(reader, (ZelUnknown*)&source) : ZelOk;
  }]==])
set(input silence)
