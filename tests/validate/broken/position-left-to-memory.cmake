# The reader's delivery position has no initialiser, and SetSource no
# longer sets it, so a new reader's first block delivery starts wherever
# its memory says. Each change alone loses nothing (the other one sets the
# position); together they hold only where the allocator's memory is zero,
# which the validator's host never hands out.
set(edit_file plugin/import/sound_reader.h)
set(edit_replace [==[  uint32_t deliveryPosition_ = 0;]==])
set(edit_with [==[  uint32_t deliveryPosition_;]==])
set(edit_file_2 plugin/import/sound_reader.cpp)
set(edit_replace_2 [==[  headerDone_ = false;
  deliveryPosition_ = 0;
  return Ok;]==])
set(edit_with_2 [==[  headerDone_ = false;
  return Ok;]==])
set(expect objects.replace-source=failed header.samples=failed header.layouts=failed
    delivery.plain.block.buffer-sizes=failed delivery.decoded.block.buffer-sizes=failed
    delivery.whole-file.block.buffer-sizes=failed delivery.receptors-agree=failed
    delivery.end-of-data=failed delivery.new-after-end=failed delivery.interleaved=failed
    faults.import=failed faults.export=failed hosts.status-answers=failed hosts.no-room=failed hosts.padded-walk=failed hosts.odd-small-samples=failed hosts.new-receptor=failed hosts.whole-file-decoded=failed hosts.streamed-size=failed delivery.decoded.fixed-decode-buffer=failed)
