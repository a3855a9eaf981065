# A decoded read ends after its first step that gave sound, however little
# of the count it filled.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    } else if (remaining <= count / kEnoughDivisor) {]==])
set(edit_with [==[    } else if (remaining <= count / kEnoughDivisor || remaining > 0) {]==])
set(expect delivery.decoded.block.buffer-sizes=failed delivery.decoded.stream.read-sizes=failed)
# The contract's decoded read ends at its first step; nine tenths is a sound rule.
set(expect_lines [==[read 1 brought [0-9]+ of [0-9]+ bytes with sound still to come .rule fill, from the sound rules.]==])
