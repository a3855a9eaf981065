# Shutdown answers success and leaves the codec library bound.
set(edit_file plugin/export/module_shutdown.cpp)
set(edit_replace [==[  Result ZEL_CALL Shutdown() override { return UnbindLibrary(); }]==])
set(edit_with [==[  Result ZEL_CALL Shutdown() override { return Ok; }]==])
set(expect writer.shutdown=failed)
