# The walk is tried again with pad bytes only when it ran off the end, not
# when a strict host refused its Seek past the end.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[  if (first == Ok || !walk.passedOddSize || walk.tellFailed) return first;]==])
set(edit_with [==[  if (first == Ok || !walk.passedOddSize || walk.tellFailed || first != ErrEndOfData) return first;]==])
set(expect hosts.padded-walk=failed)
set(expect_lines [==[Seeks past the end refused: answered 0x80030019 .rule padded-walk, from the sound rules.]==])
