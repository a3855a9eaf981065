# The reader is kept past the import; TermInstance comes while it is alive,
# the record is scribbled over as freed memory may be, and only then is the
# reader released. Its release of the instance must not reach the record.
set(edit_replace [==[/* Registers the class, then pushes the file into the receptor to its end. */]==])
set(edit_with [==[static ZelSoundReader* keptReader;
/* Registers the class, then pushes the file into the receptor to its end. */]==])
set(edit_replace_2 [==[  reader->lpVtbl->Release(reader);
  ReleaseCounted(&source);]==])
set(edit_with_2 [==[  keptReader = reader;
  ReleaseCounted(&source);]==])
set(edit_replace_3 [==[  term(instance);
  for (i = 0; i < entryCount; ++i) ReleaseCounted(entries[i]);]==])
set(edit_with_3 [==[  term(instance);
  memset(instance, 0xA5, sizeof *instance);
  if (keptReader != NULL) keptReader->lpVtbl->Release(keptReader);
  for (i = 0; i < entryCount; ++i) ReleaseCounted(entries[i]);]==])
set(expect host.instance.objects-alive)
set(call "TermInstance while the instance's objects hold [0-9]+ references? on it, held by the host: SoundReader#1")
# The source outlives the import, as the reader still holds it.
set(edit_replace_4 [==[  FileSource source = {{&sourceVtbl, 0, NULL}, NULL};]==])
set(edit_with_4 [==[  static FileSource source = {{&sourceVtbl, 0, NULL}, NULL};]==])
