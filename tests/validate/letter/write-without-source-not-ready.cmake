# WriteToTarget without a source answers ErrNotReady: the contract leaves the
# answer open.
set(edit_file plugin/export/sound_writer.cpp)
set(edit_replace [==[Result ZEL_CALL SoundWriterObject::WriteToTarget(Unknown* target) {
  if (!source_) return ErrNotSupported;]==])
set(edit_with [==[Result ZEL_CALL SoundWriterObject::WriteToTarget(Unknown* target) {
  if (!source_) return ErrNotReady;]==])
set(expect_rules writer-no-argument)
