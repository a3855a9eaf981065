# A failed block leaves the delivery under way: the next Push goes on from
# the same position with the same stream and decoder, as the contract's
# delivery step does.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (r == Ok) return ErrMoreData;
  EndDelivery();
  return r == ErrEndOfData ? Ok : r;]==])
set(edit_with [==[  if (r == Ok) return ErrMoreData;
  if (r != ErrEndOfData) return r;
  EndDelivery();
  return Ok;]==])
set(expect_rules retry)
