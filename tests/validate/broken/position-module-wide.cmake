# The block delivery's position is the module's, not each reader's.
set(edit_file plugin/import/sound_reader.h)
set(edit_replace [==[  uint32_t deliveryPosition_ = 0;]==])
set(edit_with [==[  static inline uint32_t deliveryPosition_ = 0;]==])
set(expect delivery.interleaved=failed)
