# The block that ends the delivery is never put back into the receptor.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  const Result put = FromHost(receptor->PutBuffer(buffer, count));]==])
set(edit_with [==[  const Result put = r == ErrEndOfData ? Ok : FromHost(receptor->PutBuffer(buffer, count));]==])
set(expect module.receptor.buffer-returned)
set(options "${run_root}/samples/speech-ima.zel")
