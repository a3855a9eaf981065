# GetAnchor adds the header's length back to the stream's own position: the
# file position while the position counts from the data, past it by the
# header when the receptor chose the whole file.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  if ((r = FromHost(input_->Tell(&position))) != Ok) return r;]==])
set(edit_with [==[  if ((r = FromHost(Tell(&position))) != Ok) return r;
  position += Form().dataPosition;]==])
set(expect delivery.anchor-times=failed)
set(expect_lines [==[whole file, [^"]*GetAnchor.s time [0-9.]+ s, not [0-9.]+ .rule anchor-time, from the contract.]==])
