# The registration is released twice, and the host then ends at once, with
# no unload and no exit handlers: the report already holds the breach.
set(edit_replace [==[  registration->lpVtbl->Release(registration);]==])
set(edit_with [==[  registration->lpVtbl->Release(registration);
  registration->lpVtbl->Release(registration);
  fflush(stderr);
  _Exit(1);]==])
set(expect host.references.below-zero)
