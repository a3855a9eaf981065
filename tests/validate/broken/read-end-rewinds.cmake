# A read that reaches the end of the data puts the stream back at its start,
# ready for the next reading: where the stream stands after the reading is
# no longer the end.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  return position >= end ? ErrEndOfData : Ok;]==])
set(edit_with [==[  if (position < end) return Ok;
  Seek(0);
  return ErrEndOfData;]==])
set(expect delivery.anchors-after-reading=failed delivery.later-anchors-after-reading=failed delivery.anchor-times=failed)
set(expect_lines
  [==[read to the end: GetAnchor.s time [0-9.]+ s, not [0-9.]+ .rule anchor-time, from the contract.]==]
  [==[GetAnchor after reading: [0-9.]+ s, not [0-9.]+ .rule anchor-time, from the contract.]==])
