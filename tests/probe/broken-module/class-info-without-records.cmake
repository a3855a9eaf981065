# DllGetClassInfo answers success and hands out no records.
set(edit_file plugin/module/entry_points.cpp)
set(edit_replace [==[  *records = static_cast<ClassInfoRecord*>(allocator->Alloc(bytes));
  if (*records == nullptr) return ErrOutOfMemory;]==])
set(edit_with [==[  *records = nullptr;
  (void)allocator, (void)bytes;
  return Ok;]==])
set(expect module.references.handed-out)
set(options "${run_root}/samples/speech-ima.zel")
