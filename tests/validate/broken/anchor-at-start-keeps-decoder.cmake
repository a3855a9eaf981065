# An anchor back at the start of the data moves the file but keeps the
# decoder's state.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  if (r == Ok && position == Owner()->SavedDataPosition && decoderBegun_) RestartDecoder();]==])
set(edit_with [==[]==])
set(expect delivery.anchors-after-reading=failed)
