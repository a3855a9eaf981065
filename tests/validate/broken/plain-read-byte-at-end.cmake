# A plain read at the end of the data takes one byte more: the first byte
# after the data chunk.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  if (*count > end - position) *count = end - position;]==])
set(edit_with [==[  if (*count > end - position) *count = position == end ? 1 : end - position;]==])
set(expect delivery.anchors-after-reading=failed delivery.boundaries=failed)
set(expect_lines [==[plain, from data position [0-9]+ of [0-9]+: outside the data, the reading brought 1 bytes[^"]*rule boundaries, from the contract]==])
