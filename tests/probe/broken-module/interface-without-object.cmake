# DllGetInterface answers success for the shutdown hook and hands out no
# object (zelhost then finds no hook to call).
set(edit_file plugin/module/entry_points.cpp)
set(edit_replace [==[  if (query.create == nullptr) return ErrNoInterface;
  return query.create(instance, object);]==])
set(edit_with [==[  if (query.create == nullptr) return ErrNoInterface;
  if (*interfaceId == IID_ModuleShutdown) {
    *object = nullptr;
    return Ok;
  }
  return query.create(instance, object);]==])
set(expect module.references.handed-out)
set(call "DllGetInterface\\({[0-9A-F-]+}\\) -> Ok with no object")
set(options "${run_root}/samples/speech-ima.zel")
