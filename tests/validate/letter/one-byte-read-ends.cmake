# A plain 16-bit read of one byte while a sample remains answers the end with
# nothing, as the contract's plain read does.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    if (*count == 1 && end - position >= 2) return ErrNotSupported;]==])
set(edit_with [==[]==])
set(expect_rules unit-too-small)
