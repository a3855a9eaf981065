# The reader forgets the source it replaces without releasing it.
set(edit_file plugin/import/sound_reader.cpp)
set(edit_replace [==[  source_.Replace(source);]==])
set(edit_with [==[  source_.Detach();
  source_.Replace(source);]==])
set(expect objects.replace-source=failed)
