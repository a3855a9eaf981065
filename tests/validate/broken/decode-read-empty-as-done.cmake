# A read of the decode buffer that brings nothing is taken as the block's
# end: the read answers success with the rest of the block's sound missing.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    if (n == 0) return ErrNotReady;]==])
set(edit_with [==[    if (n == 0) break;]==])
set(expect faults.import=failed)
set(expect_lines [==[decode-buffer read [0-9]+ bringing nothing: success answered, but [^"]*rule whole-sound, from the sound rules]==])
