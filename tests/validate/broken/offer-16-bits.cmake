# NegotiateFormat offers 16 bits whatever the file's depth.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  const uint32_t bits = d.BitsPerSample;]==])
set(edit_with [==[  const uint32_t bits = 16;]==])
set(expect header.samples=failed)
