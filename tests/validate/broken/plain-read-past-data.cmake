# A plain read may take one byte past the end of the data chunk.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  if (*count > end - position) *count = end - position;]==])
set(edit_with [==[  if (*count > end + 1 - position) *count = end + 1 - position;]==])
set(expect header.samples=failed delivery.plain.block.buffer-sizes=failed delivery.plain.stream.read-sizes=failed delivery.anchors-after-reading=failed delivery.later-anchors-after-reading=failed delivery.interleaved=failed hosts.status-answers=failed hosts.odd-small-samples=failed hosts.kept-stream=failed hosts.failed-hand-over=failed hosts.streamed-size=failed delivery.boundaries=failed delivery.anchor-times=failed)
