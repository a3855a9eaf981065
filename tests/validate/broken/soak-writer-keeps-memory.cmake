# Every write to a target keeps 4 KiB of the module's own heap; imports
# keep nothing.
set(edit_file plugin/export/sound_writer.cpp)
set(edit_replace [==[  r = WriteToStream(stream.Get());]==])
set(edit_with [==[  r = WriteToStream(stream.Get());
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
set(expect_lines [==[the writer: the heap in use grew[^"]*rule own-heap, from the contract]==])
