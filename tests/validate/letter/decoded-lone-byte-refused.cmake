# A decoded read smaller than a codec block with only the lone last byte of
# an odd 16-bit chunk left is refused as too small, where a plain read there
# answers the end.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[      if (NoSampleLeft(position, end)) break;]==])
set(edit_with [==[]==])
set(expect_rules decoded-last-byte)
