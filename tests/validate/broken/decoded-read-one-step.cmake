# A decoded read ends after its first step that gave sound, however little
# of the count it filled.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    } else if (remaining <= count / kEnoughDivisor) {]==])
set(edit_with [==[    } else if (remaining <= count / kEnoughDivisor || remaining > 0) {]==])
set(expect delivery.decoded.block.buffer-sizes=failed delivery.decoded.stream.read-sizes=failed)
