# A frame anchor is taken as a file position, the header not counted.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  return input_->Seek(bytesPerFrame * frame + Owner()->SavedDataPosition);]==])
set(edit_with [==[  return input_->Seek(bytesPerFrame * frame);]==])
set(expect delivery.anchors=failed)
