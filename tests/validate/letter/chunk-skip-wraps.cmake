# A chunk's size is added to the position without the wrap check, as the
# contract's walk adds it: a size that carries past 2^32 - 1 seeks back.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[  if (skip > UINT32_MAX - position) return ErrEndOfData;
]==])
set(edit_with [==[]==])
set(expect_rules wrapping-sizes)
