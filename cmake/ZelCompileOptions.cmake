# Warnings are errors in every flavour.
add_compile_options(-Wall -Wextra -Werror)

if(ZEL_SANITIZE)
  # Objects cross module boundaries through tables of operations; the vptr check
  # cannot follow them and is left out.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The plug-in's own code: no exceptions, no RTTI, nothing visible but what is
# marked for export.
function(zel_plugin_target target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()
