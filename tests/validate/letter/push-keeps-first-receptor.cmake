# A Push in the delivering state runs the delivery step alone, whichever
# receptor it comes with, as the contract's Push does.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (headerDone_ && !NegotiatedWith(receptor)) EndHeldDelivery();
]==])
set(edit_with [==[]==])
set(expect_rules new-receptor)
