# GetHostModule answers null: the running program, as the contract allows.
set(edit_replace [==[  *module = moduleHandle;]==])
set(edit_with [==[  *module = NULL;]==])
