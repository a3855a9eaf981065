# GetHostModule answers the address of the variable that holds the module's
# handle, not the handle.
set(edit_replace [==[  *module = moduleHandle;]==])
set(edit_with [==[  *module = (void*)&moduleHandle;]==])
set(expect host.module-info.handle)
# The module's folder is asked of that handle past the probe, which the
# Linux stand-in of GetModuleFileNameA follows as a real handle.
set(may_crash 1)
