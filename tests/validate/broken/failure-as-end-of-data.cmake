# A failing read of the decoded sound is answered as the end of the data.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    const Result r = FromHost(decodeReader_->Read(cursor + *got, produced - *got, &n));
    if (r != Ok && r != ErrEndOfData) return r;]==])
set(edit_with [==[    const Result r = FromHost(decodeReader_->Read(cursor + *got, produced - *got, &n));
    if (r != Ok && r != ErrEndOfData) return ErrEndOfData;]==])
set(expect faults.import=failed)
