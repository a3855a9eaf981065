# GetHostModule answers the address of the variable that holds the module's
# handle, not the handle.
set(edit_replace [==[  *module = moduleHandle;]==])
set(edit_with [==[  *module = (void*)&moduleHandle;]==])
set(expect host.module-info.handle)
