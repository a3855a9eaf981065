# A plain read refuses only positions more than one past the end of the
# data: from one past it, the read brings the bytes after the data chunk.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  if (position > end) return ErrEndOfData;]==])
set(edit_with [==[  if (position > end + 1) return ErrEndOfData;]==])
set(expect delivery.anchors-after-reading=failed delivery.boundaries=failed)
set(expect_lines [==[plain, from data position [0-9]+ of [0-9]+: outside the data, the reading brought [1-9][0-9]* bytes[^"]*rule boundaries, from the contract]==])
