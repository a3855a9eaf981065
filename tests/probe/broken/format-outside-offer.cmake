# The receptor answers the format list with an identifier it was never
# offered (the decoder's class).
set(edit_replace [==[  if (formatCount > 0) formats[0] = ZelNullId;]==])
set(edit_with [==[  if (formatCount > 0) formats[0] = ZelCLSID_ZelDecoder;]==])
set(expect host.receptor.negotiate-from-offer)
set(call "formats\\[0\\] = ")
