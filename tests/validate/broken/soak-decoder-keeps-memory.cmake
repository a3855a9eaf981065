# Every decoder set up keeps 4 KiB of the module's own heap; plain and
# whole-file deliveries keep nothing.
set(edit_file plugin/stream/decoder_setup.cpp)
set(edit_replace [==[  if (Owner()->Description.DecoderClassId.IsNull()) return Ok;]==])
set(edit_with [==[  if (Owner()->Description.DecoderClassId.IsNull()) return Ok;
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
set(expect_lines [==[decoded (blocks|stream): the heap in use grew[^"]*rule own-heap, from the contract]==])
