# A hand-over that fails ends the delivery as the contract ends one, with
# Close and then the release, so a receptor that kept the stream can read
# nothing more from it.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (Failed(r)) {
    LetGoOfStream();]==])
set(edit_with [==[  if (Failed(r)) {
    EndDelivery();]==])
set(expect_rules retry)
