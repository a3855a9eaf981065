# A header step after one that failed drops the earlier stream without
# releasing it: each retry leaks a sound stream and the file stream it holds.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  stream_.Reset();
  handedOver_ = false;
  CountedRef<HostStream> file;]==])
set(edit_with [==[  stream_.Detach();
  handedOver_ = false;
  CountedRef<HostStream> file;]==])
set(expect faults.import=failed faults.export=failed hosts.whole-file-decoded=failed)
