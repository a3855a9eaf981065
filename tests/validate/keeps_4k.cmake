# keep_4k: statements that keep 4 KiB of the module's own heap each time they
# run, for the broken modules that keep memory on one way or another:
# reachable, and given back when the module is unloaded, so no leak checker
# names it and the host's books never see it; only the soak's heap measure does.
set(keep_4k [==[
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
