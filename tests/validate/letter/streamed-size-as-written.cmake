# A data chunk whose size runs past 2^32 - 1 is taken as written, as the
# contract's walk takes every size: the walk fails and the file is refused.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[        if (formatSeen && size > UINT32_MAX - position) {]==])
set(edit_with [==[        if (formatSeen && size > UINT32_MAX - position && stream == nullptr) {]==])
set(expect_rules streamed-size)
