# The reader is never released. What it still holds (the file's stream, the
# decoder, the codec's handles) is the module's only through it: one breach,
# of the host.
set(edit_replace [==[  reader->lpVtbl->Release(reader);
  ReleaseCounted(&source);]==])
set(edit_with [==[  /* kept */]==])
set(expect host.references.released)
set(call "SoundReader#1: 1 reference never released")
