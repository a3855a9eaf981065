# The next block starts at the sum of the counts delivered, as the contract's
# ReadBlock adds them, which for decoded sound is not where the decoder
# stopped reading.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (r == Ok) {
    r = FromHost(stream->Tell(position));
  } else if (r == ErrEndOfData) {]==])
set(edit_with [==[  if (r == Ok) {
    *position += count;
  } else if (r == ErrEndOfData) {]==])
set(expect_rules receptors-agree whole-sound)
