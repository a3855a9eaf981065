# A decode step takes what the whole count can hold, as the contract's
# decoded read sizes it, however much more than the decode buffer that
# decodes to.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    const uint32_t step = remaining < kDecodeBufferSize ? remaining : kDecodeBufferSize;]==])
set(edit_with [==[    const uint32_t step = remaining;]==])
set(expect_rules whole-sound)
