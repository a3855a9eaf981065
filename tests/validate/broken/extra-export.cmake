# A sixth name leaves the module: on Windows an alias in the .def file; on
# Linux the version script loses its "local: *", and whatever has default
# visibility leaves with the five (the byte swap's per-processor versions).
if(WIN32)
  set(edit_file plugin/module/zelimport.def)
  set(edit_replace [==[  DllGetClassObject = DllGetClassObject@12]==])
  set(edit_with [==[  DllGetClassObject = DllGetClassObject@12
  DllRegisterServer = DllCanUnloadNow@0]==])
else()
  set(edit_file plugin/module/zelimport.map)
  set(edit_replace [==[  local:
    *;
]==])
  set(edit_with "")
endif()
set(expect exports.exactly-five=failed)
