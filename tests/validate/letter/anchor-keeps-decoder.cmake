# GoToAnchor moves the file stream and leaves the decoder as it was, as the
# contract's GoToAnchor does.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  if (!Failed(r) && decoderBegun_) RestartDecoder();]==])
set(edit_with [==[]==])
set(expect_rules restart)
