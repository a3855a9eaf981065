# IgnoredPair writes through a null pointer.
set(edit_file plugin/import/sound_reader.cpp)
set(edit_replace [==[Result ZEL_CALL SoundReaderObject::IgnoredPair(uint32_t, uint32_t) { return StatusIgnored; }]==])
set(edit_with [==[Result ZEL_CALL SoundReaderObject::IgnoredPair(uint32_t, uint32_t) {
  volatile uint32_t* volatile nowhere = nullptr;
  *nowhere = 0;
  return StatusIgnored;
}]==])
set(expect objects.reader-operations=crashed)
