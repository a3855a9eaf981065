# Every hand-over of the stream to a stream receptor keeps 4 KiB of the
# module's own heap; block delivery keeps nothing.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (!Failed(r)) r = receptor->SetStream(stream_.Get());]==])
set(edit_with [==[  if (!Failed(r)) r = receptor->SetStream(stream_.Get());
  struct Kept {
    Kept* next;
    char bytes[4096];
  };
  static struct Keeper {
    Kept* kept = nullptr;
    ~Keeper() {
      while (kept != nullptr) {
        Kept* next = kept->next;
        delete kept;
        kept = next;
      }
    }
  } keeper;
  keeper.kept = new Kept{keeper.kept, {}};]==])
set(expect soak.own-heap=failed)
set(expect_lines [==[the (plain|decoded|whole-file) stream: the heap in use grew[^"]*rule own-heap, from the contract]==])
