# A block whose count equals the size hint is taken for the last one.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[    if (count > capacity) count = capacity;
]==])
set(edit_with [==[    if (count > capacity) count = capacity;
    if (r == Ok && count == sizeHint) r = ErrEndOfData;
]==])
set(expect delivery.decoded.block.buffer-sizes=failed)
