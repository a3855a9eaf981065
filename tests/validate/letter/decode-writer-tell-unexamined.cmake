# The decode buffer's Tell after a step is not examined, as the contract's
# decoded read leaves it: a failing Tell drops the step's sound.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  if ((r = FromHost(decodeWriter_->Tell(&produced))) != Ok) return r;]==])
set(edit_with [==[  decodeWriter_->Tell(&produced);]==])
set(expect_rules failure-reported)
