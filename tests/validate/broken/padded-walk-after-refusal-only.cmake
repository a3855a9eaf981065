# The walk is tried again with pad bytes only when a Seek failed, not when it
# ran off the end of a file on a host that allows a Seek past it.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[  if (first == Ok || !walk.passedOddSize || walk.tellFailed) return first;]==])
set(edit_with [==[  if (first == Ok || !walk.passedOddSize || walk.tellFailed || first == ErrEndOfData) return first;]==])
set(expect hosts.padded-walk=failed)
set(expect_lines [==[before data: answered ErrEndOfData .rule padded-walk, from the sound rules.]==])
