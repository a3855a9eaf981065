# A plain read compares its position with the end as signed numbers: a
# position before the data, which wraps to the top of the range, passes for
# one inside it, and the read brings bytes of the header.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  if (position > end) return ErrEndOfData;]==])
set(edit_with [==[  if (static_cast<int32_t>(position) > static_cast<int32_t>(end)) return ErrEndOfData;]==])
set(expect delivery.boundaries=failed)
set(expect_lines [==[plain, from data position -[123] of [0-9]+: outside the data, the reading brought [1-9][0-9]* bytes[^"]*rule boundaries, from the contract]==])
