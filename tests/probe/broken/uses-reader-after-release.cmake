# The reader is asked once more after its last Release (the module of today
# would read freed memory; the probe does not pass the call on).
set(edit_replace [==[  reader->lpVtbl->Release(reader);]==])
set(edit_with [==[  reader->lpVtbl->Release(reader);
  reader->lpVtbl->SetSource(reader, NULL);]==])
set(expect host.objects.after-release)
