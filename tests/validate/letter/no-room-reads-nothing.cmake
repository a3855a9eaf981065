# A buffer lent with no room is read into as any other, as the contract's
# ReadBlock does: each Push answers ErrMoreData having read nothing.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (capacity == 0 && !IsOwnReceptor(receptor)) {
    r = FromHost(receptor->PutBuffer(buffer, 0));
    if (r != Ok) return r;
    return SoundRemains(*position, sizeHint) ? ErrNotSupported : ErrEndOfData;
  }
]==])
set(edit_with [==[]==])
set(expect_rules no-room)
