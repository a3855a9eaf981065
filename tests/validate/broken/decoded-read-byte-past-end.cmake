# The last decoded block asks the file for one byte more than the data
# holds: the first byte after the data chunk is decoded as sound.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[      size = end - position;
      done = true;]==])
set(edit_with [==[      size = end + 1 - position;
      done = true;]==])
set(expect delivery.decoded.block.buffer-sizes=failed delivery.decoded.stream.read-sizes=failed delivery.anchors=failed delivery.anchors-after-reading=failed delivery.later-anchors-after-reading=failed delivery.interleaved=failed delivery.boundaries=failed delivery.anchor-times=failed hosts.status-answers=failed hosts.kept-stream=failed hosts.failed-hand-over=failed hosts.new-receptor=failed hosts.whole-file-decoded=failed delivery.decoded.fixed-decode-buffer=failed delivery.seek-to-start-after-reading=failed)
set(expect_lines [==[decoded, from data position [0-9]+ of [0-9]+: the reading answered [^"]*rule boundaries, from the contract]==])
