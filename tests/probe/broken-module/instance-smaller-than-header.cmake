# DllGetClassForm answers an instance of 8 bytes, smaller than the header the
# host writes into it.
set(edit_file plugin/module/entry_points.cpp)
set(edit_replace [==[  *query->instanceSize = instanceSize;]==])
set(edit_with [==[  *query->instanceSize = instanceSize < 8 ? instanceSize : 8;]==])
set(expect module.results)
set(call "DllGetClassForm\\(\\) -> Ok with an instance smaller than its header")
set(options "${run_root}/samples/speech-ima.zel")
