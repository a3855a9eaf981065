# Every block delivered keeps 4 KiB of the module's own heap: reachable, so no
# leak checker names it, and the host's books never see it.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  uint32_t sizeHint = 0;
  Result r = stream_->GetSize(&sizeHint);]==])
set(edit_with [==[  struct Kept {
    Kept* next;
    char bytes[4096];
  };
  static Kept* kept = nullptr;
  kept = new Kept{kept, {}};
  uint32_t sizeHint = 0;
  Result r = stream_->GetSize(&sizeHint);]==])
set(expect soak.own-heap=failed)
