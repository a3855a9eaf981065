# Seek(0) moves the file stream and leaves the decoder as it was, as the
# contract's Seek does.
set(edit_file plugin/stream/sound_stream.cpp)
set(edit_replace [==[  if (!Failed(r) && position == 0 && decoderBegun_) RestartDecoder();]==])
set(edit_with [==[]==])
set(expect_rules restart)
