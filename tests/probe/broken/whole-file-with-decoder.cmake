# The receptor takes the whole file as stored and the decoder too.
set(edit_replace [==[  if (formatCount > 0) formats[0] = ZelNullId;]==])
set(edit_with [==[  if (formatCount > 1) formats[0] = formats[1];]==])
set(expect host.receptor.whole-file-with-decoder)
