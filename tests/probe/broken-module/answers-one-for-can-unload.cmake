# DllCanUnloadNow answers 1, another convention's "no", instead of
# ErrInstancesAlive, and 1 again when it could be unloaded.
set(edit_file plugin/module/entry_points.cpp)
set(edit_replace [==[{ return LiveObjectCount() == 0 ? Ok : ErrInstancesAlive; }]==])
set(edit_with [==[{ return 1; }]==])
set(expect module.results)
set(options "${run_root}/samples/speech-ima.zel")
