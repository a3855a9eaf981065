# A decoded read ends at the first step that gave no sound, as the contract's
# decoded read does, though the decoder took input and holds it back (half a
# 16-bit sample).
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[      uint32_t after = 0;
      if ((r = FromHost(Tell(&after))) != Ok) return r;
      if (after == position) done = true;]==])
set(edit_with [==[      done = true;]==])
set(expect_rules fill whole-sound)
