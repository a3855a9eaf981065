# GetAnchor's time is taken from the stream's own position, counted from the
# start of the data, instead of the file position the contract counts in.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  if ((r = FromHost(input_->Tell(&position))) != Ok) return r;]==])
set(edit_with [==[  if ((r = FromHost(Tell(&position))) != Ok) return r;]==])
set(expect delivery.anchor-times=failed)
set(expect_lines [==[inside the data \(file position [0-9]+\): GetAnchor.s time [0-9.]+ s, not [0-9.]+ .rule anchor-time, from the contract.]==])
