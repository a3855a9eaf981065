# A plain read of samples smaller than a byte leaves the last byte of an odd
# chunk unread, as the contract's byte exchange does.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    if (r == Ok && bits != 16 && *count % 2 != 0 && *total == *count - 1 &&
        position + *count == end)
      r = ReadLastByte(buffer, total);
]==])
set(edit_with [==[]==])
set(expect_rules odd-small-samples whole-sound)
