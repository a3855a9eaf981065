# Each decode step keeps at most 8 KiB of what the decoder produced.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  if (produced > remaining) produced = remaining;]==])
set(edit_with [==[  if (produced > remaining) produced = remaining;
  if (produced > 8192) produced = 8192;]==])
set(expect delivery.decoded.block.buffer-sizes=failed delivery.decoded.stream.read-sizes=failed delivery.anchors-after-reading=failed delivery.later-anchors-after-reading=failed delivery.decoded.fixed-decode-buffer=failed)
