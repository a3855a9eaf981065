# Each block asks the receptor for a buffer twice before it puts one back.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  Result r = FromHost(receptor->GetBuffer(sizeHint, &buffer, &capacity));
  if (r != Ok) return r;]==])
set(edit_with [==[  Result r = FromHost(receptor->GetBuffer(sizeHint, &buffer, &capacity));
  if (r != Ok) return r;
  r = FromHost(receptor->GetBuffer(sizeHint, &buffer, &capacity));
  if (r != Ok) return r;]==])
set(expect module.receptor.buffer-returned)
set(options "${run_root}/samples/speech-ima.zel")
