# The decoded sound of a block is read back from the decode buffer once: what
# a short read leaves behind is gone.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    *got += n;
  }]==])
set(edit_with [==[    *got += n;
    break;
  }]==])
set(expect faults.import=failed)
