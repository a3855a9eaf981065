# A stream reads the instance's delivery at each call, as the contract's
# stream does, so one kept after a failed hand-over takes the form that the
# next Push negotiates.
set(edit_file plugin/stream/decoder_setup.cpp)
set(edit_replace [==[  formFixed_ = true;]==])
set(edit_with [==[  formFixed_ = false;]==])
set(expect_rules kept-stream)
