# A chunk size that wraps is refused with ErrBadFormat: the contract leaves
# the code open.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[  if (skip > UINT32_MAX - position) return ErrEndOfData;]==])
set(edit_with [==[  if (skip > UINT32_MAX - position) return ErrBadFormat;]==])
set(expect)
