# A plain 16-bit read of exactly one sample is refused as too small.
set(edit_file plugin/stream/sound_stream_read.cpp)
set(edit_replace [==[  if (decoded && !decoder_) return ErrNotReady;]==])
set(edit_with [==[  if (decoded && !decoder_) return ErrNotReady;
  if (!decoded && !WholeFile() && count == 2 && Owner()->Description.BitsPerSample == 16) return ErrNotSupported;]==])
set(expect delivery.plain.block.buffer-sizes=failed delivery.plain.stream.read-sizes=failed hosts.decoded-last-byte=failed)
