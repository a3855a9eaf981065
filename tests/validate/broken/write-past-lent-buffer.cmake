# A terminating zero after the bytes read, one past a full buffer.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[    if (count > capacity) count = capacity;
]==])
set(edit_with [==[    if (count > capacity) count = capacity;
    if (buffer != nullptr) static_cast<uint8_t*>(buffer)[count] = 0;
]==])
set(expect guard.lent-buffers=failed faults.import=failed)
