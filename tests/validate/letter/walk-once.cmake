# The chunk walk is made once, as the contract walks: a file whose odd-sized
# chunk has its pad byte is refused where the walk runs off its end.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[  if (first == Ok || !walk.passedOddSize || walk.tellFailed) return first;]==])
set(edit_with [==[  return first;]==])
set(expect_rules padded-walk)
