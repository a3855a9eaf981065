# A module whose DllCanUnloadNow never says yes: every process that ran it
# ends with the host's books unbalanced.
set(edit_file plugin/module/entry_points.cpp)
set(edit_replace [==[{ return LiveObjectCount() == 0 ? Ok : ErrInstancesAlive; }]==])
set(edit_with [==[{ return 1; }]==])
