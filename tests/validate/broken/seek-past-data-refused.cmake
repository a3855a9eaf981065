# The sound stream refuses a Seek past the end of the data itself, where the
# contract passes every Seek on to the file's stream.
set(edit_file plugin/stream/sound_stream.cpp)
set(edit_replace [==[  const Result r = input_->Seek(WholeFile() ? position : position + Form().dataPosition);]==])
set(edit_with [==[  if (!WholeFile() && position > Form().dataSize) return ErrEndOfData;
  const Result r = input_->Seek(WholeFile() ? position : position + Form().dataPosition);]==])
set(expect delivery.anchors-after-reading=failed delivery.boundaries=failed)
set(expect_lines [==[a Seek to [0-9]+ answered ErrEndOfData .rule data-chunk-only, from the contract.]==])
