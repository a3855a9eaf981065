# At the end of the data GetAnchor counts the last byte's position, not the
# end's: a second short where the data ends on a whole second.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  const double seconds = SecondsAt(position, Form().avgBytesPerSec);]==])
set(edit_with [==[  const uint32_t last = Form().dataPosition + Form().dataSize - 1;
  const double seconds = SecondsAt(position > last ? last : position, Form().avgBytesPerSec);]==])
set(expect delivery.anchor-times=failed)
set(expect_lines [==[the end of the data \(file position [0-9]+\): GetAnchor.s time [0-9.]+ s, not [0-9.]+ .rule anchor-time, from the contract.]==])
