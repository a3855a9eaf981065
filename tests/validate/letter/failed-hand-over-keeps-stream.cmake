# A hand-over that fails leaves the delivery as it was: the next Push hands
# the same stream over again without a new description, as the contract's
# stream delivery keeps its stream and header.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (Failed(r)) {
    LetGoOfStream();
  } else {
    handedOver_ = true;
  }]==])
set(edit_with [==[  handedOver_ = true;]==])
set(expect_rules retry)
