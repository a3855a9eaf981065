# A block whose Seek fails returns at once, the lent buffer kept, as the
# contract's ReadBlock does.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  r = FromHost(stream->Seek(*position));
  if (r == Ok) {]==])
set(edit_with [==[  r = FromHost(stream->Seek(*position));
  if (r != Ok) return r;
  if (r == Ok) {]==])
set(expect_rules buffer-back)
