# A step's decoded bytes are read back from the decode buffer in one read
# whose answer is not examined, as the contract's decoded read does.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  *got = 0;
  while (*got < produced) {]==])
set(edit_with [==[  *got = 0;
  decodeReader_->Read(cursor, produced, got);
  if (*got > produced) *got = produced;
  return Ok;
  while (*got < produced) {]==])
set(expect_rules whole-sound failure-reported)
