# A read of the decode buffer that answers the end ends the sound: the read
# answers the end with the block's sound dropped.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    if (r != Ok && r != ErrEndOfData) return r;
    if (n > produced - *got) n = produced - *got;]==])
set(edit_with [==[    if (r != Ok) return r;
    if (n > produced - *got) n = produced - *got;]==])
set(expect faults.import=failed)
set(expect_lines [==[decode-buffer read [0-9]+ answering the end after its work: success answered, but [^"]*rule whole-sound, from the sound rules]==])
