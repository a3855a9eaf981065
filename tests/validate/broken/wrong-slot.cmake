# The writer's GetProperties and GetDefaultProperties change places in its
# operations table.
set(edit_file include/zel/module_interfaces.h)
set(edit_replace [==[  // One new reference for the caller.
  virtual Result ZEL_CALL GetProperties(Dictionary** properties) = 0;
  virtual Result ZEL_CALL GetDefaultProperties(Dictionary** properties) = 0;]==])
set(edit_with [==[  virtual Result ZEL_CALL GetDefaultProperties(Dictionary** properties) = 0;
  // One new reference for the caller.
  virtual Result ZEL_CALL GetProperties(Dictionary** properties) = 0;]==])
set(expect writer.properties=failed)
