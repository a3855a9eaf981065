# DllCanUnloadNow answers 0 with objects alive.
set(edit_file plugin/module/entry_points.cpp)
set(edit_replace [==[{ return LiveObjectCount() == 0 ? Ok : ErrInstancesAlive; }]==])
set(edit_with [==[{ return Ok; }]==])
set(expect exports.can-unload-now=failed)
