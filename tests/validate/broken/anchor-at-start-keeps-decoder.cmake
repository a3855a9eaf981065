# An anchor moves the file but keeps the decoder's state, at the start of
# the data as anywhere.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  if (!Failed(r) && decoderBegun_) RestartDecoder();]==])
set(edit_with [==[]==])
set(expect delivery.anchors-after-reading=failed delivery.later-anchors-after-reading=failed)
