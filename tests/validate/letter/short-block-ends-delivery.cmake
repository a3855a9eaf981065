# A block shorter than the buffer, or as long as the size hint, is the last
# one, as the contract's ReadBlock takes it.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[    if (count > capacity) count = capacity;
]==])
set(edit_with [==[    if (count > capacity) count = capacity;
    if (r == Ok && (count != capacity || count == sizeHint)) r = ErrEndOfData;
]==])
set(expect_rules whole-sound receptors-agree)
