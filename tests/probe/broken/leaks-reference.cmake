# The registration interface is never released.
set(edit_replace [==[  registration->lpVtbl->Release(registration);]==])
set(edit_with [==[  /* kept */]==])
set(expect host.references.released)
