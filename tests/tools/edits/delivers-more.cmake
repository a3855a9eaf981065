# A module that delivers more sound than its description gave: the first
# read of the sound stream that delivers anything reports one byte more than
# it was asked for.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  if (delivered != nullptr) *delivered = total;]==])
set(edit_with [==[  static bool once = false;
  if (delivered != nullptr) *delivered = !once && total != 0 ? count + 1 : total;
  if (total != 0) once = true;]==])
