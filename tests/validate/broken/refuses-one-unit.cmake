# A plain 16-bit read of exactly one sample is refused as too small.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[    if (*count == 1 && end - position >= 2) return ErrNotSupported;]==])
set(edit_with [==[    if (*count <= 2 && end - position >= 2) return ErrNotSupported;]==])
set(expect delivery.plain.block.buffer-sizes=failed delivery.plain.stream.read-sizes=failed delivery.receptors-agree=failed writer.write-to-target=failed)
