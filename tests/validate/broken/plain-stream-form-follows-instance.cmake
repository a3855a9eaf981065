# Only a decoded stream keeps the form it was handed over with: a plain one
# kept after a failed hand-over reads the instance's delivery at each call,
# and fails to read once the next Push chooses the decoder.
set(edit_file plugin/stream/decoder_setup.cpp)
set(edit_replace [==[  formFixed_ = true;]==])
set(edit_with [==[  formFixed_ = !Owner()->Description.DecoderClassId.IsNull();]==])
set(expect hosts.kept-stream=failed)
set(expect_lines [==[kept plain, then decoded blocks: the kept stream read Err[A-Za-z]+, 0 bytes[^"]*.rule kept-stream, from the sound rules.]==])
