# "FileTypes" loses its fourth character, the blank.
set(edit_file plugin/registration/class_registration.cpp)
set(edit_replace [==[    {"FileTypes", "ZEL "},]==])
set(edit_with [==[    {"FileTypes", "ZEL"},]==])
set(expect registration.entries=failed)
