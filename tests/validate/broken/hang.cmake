# GetEstimate never returns.
set(edit_file plugin/export/sound_writer.cpp)
set(edit_replace [==[Result ZEL_CALL SoundWriterObject::GetEstimate(uint32_t* estimate) {
]==])
set(edit_with [==[Result ZEL_CALL SoundWriterObject::GetEstimate(uint32_t* estimate) {
  for (volatile bool forever = true; forever;) {
  }
]==])
set(expect writer.estimate=timed-out)
