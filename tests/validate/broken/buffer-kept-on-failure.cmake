# A block whose read failed keeps the lent buffer instead of putting it back.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  const Result put = FromHost(receptor->PutBuffer(buffer, count));]==])
set(edit_with [==[  const Result put = r != Ok && r != ErrEndOfData ? Ok : FromHost(receptor->PutBuffer(buffer, count));]==])
set(expect guard.lent-buffers=failed faults.import=failed)
# The contract returns a failing Seek without PutBuffer, and hands the buffer
# back after any other failing call of the block.
set(expect_lines
  [==[host call [0-9]+ failed: the last buffer lent was never put back .rule buffer-back, from the sound rules.]==]
  [==[host call [0-9]+ failed: the last buffer lent was never put back .rule lent-buffers, from the contract.]==])
