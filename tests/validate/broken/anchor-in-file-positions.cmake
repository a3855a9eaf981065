# A frame anchor is taken as a file position, the header not counted.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  const uint32_t position = bytesPerFrame * frame + form.dataPosition;]==])
set(edit_with [==[  const uint32_t position = bytesPerFrame * frame;]==])
set(expect delivery.anchors=failed delivery.anchors-after-reading=failed delivery.later-anchors-after-reading=failed delivery.anchor-times=failed)
