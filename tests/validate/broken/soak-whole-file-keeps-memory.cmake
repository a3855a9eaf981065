# Every delivery of the whole file keeps 4 KiB of the module's own heap;
# plain and decoded deliveries keep nothing.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (!formats[0].IsNull()) owner->DeliveryFlags |= DeliverWholeFile;]==])
set(edit_with [==[  if (!formats[0].IsNull()) {
    owner->DeliveryFlags |= DeliverWholeFile;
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
  keeper.kept = new Kept{keeper.kept, {}};
  }]==])
set(expect soak.own-heap=failed)
set(expect_lines [==[whole-file (blocks|stream): the heap in use grew[^"]*rule own-heap, from the contract]==])
