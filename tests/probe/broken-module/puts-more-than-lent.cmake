# The block that ends the delivery is put back with one byte more than the
# buffer holds.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  const Result put = FromHost(receptor->PutBuffer(buffer, count));]==])
set(edit_with [==[  const Result put = FromHost(receptor->PutBuffer(buffer, r == ErrEndOfData ? capacity + 1 : count));]==])
set(expect module.receptor.buffer-returned)
set(options "${run_root}/samples/speech-ima.zel")
