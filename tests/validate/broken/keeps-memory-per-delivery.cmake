# Every header step, one a delivery, keeps 4 KiB of the module's own heap:
# reachable, and given back when the module is unloaded, so no leak checker
# names it, and the host's books never see it.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  owner->DeliveryFlags = 0;]==])
set(edit_with [==[  owner->DeliveryFlags = 0;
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
