# The Seek(0) before SetStream is not examined, as the contract's stream
# delivery leaves it: a stream whose Seek failed goes over from wherever it
# stands, and Push answers SetStream's success with the sound cut short.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (!Failed(r)) r = receptor->SetStream(stream_.Get());]==])
set(edit_with [==[  r = receptor->SetStream(stream_.Get());]==])
set(expect_rules failure-reported)
