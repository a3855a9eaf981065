# The registration interface is released twice.
set(edit_replace [==[  registration->lpVtbl->Release(registration);]==])
set(edit_with [==[  registration->lpVtbl->Release(registration);
  registration->lpVtbl->Release(registration);]==])
set(expect host.references.below-zero)
# A report there from before is replaced whole, not written over.
set(replaced 1)
