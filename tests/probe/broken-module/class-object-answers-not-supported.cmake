# DllGetClassObject answers ErrNotSupported instead of ErrNoClass. The
# example host edited to ask it (edited/asks-class-object) meets it.
set(edit_file plugin/module/entry_points.cpp)
set(edit_replace [==[Result ZEL_CALL DllGetClassObject(const Guid*, const Guid*, void**) { return ErrNoClass; }]==])
set(edit_with [==[Result ZEL_CALL DllGetClassObject(const Guid*, const Guid*, void**) { return ErrNotSupported; }]==])
set(expect module.results)
set(call "DllGetClassObject\\(\\) -> ErrNotSupported, not ErrNoClass")
set(host asks-class-object)
# What the module answered reaches the host as it is.
set(host_says "DllGetClassObject did not answer ErrNoClass: ErrNotSupported")
