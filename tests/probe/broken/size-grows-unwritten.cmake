# The receptor takes the whole file as stored (so without the decoder), so the
# module asks its size at every block; from the second ask on, GetSize answers
# one byte more than the file holds, though nothing writes to it.
set(edit_replace [==[  if (formatCount > 0) formats[0] = ZelNullId;
  if (decoderCount > 0) decoders[0] = ZelCLSID_ZelDecoder;]==])
set(edit_with [==[  if (formatCount > 1) formats[0] = formats[1];
  if (decoderCount > 0) decoders[0] = ZelNullId;]==])
set(edit_replace_2 [==[  *size = (uint32_t)end;]==])
set(edit_with_2 [==[  {
    static int asks;
    *size = (uint32_t)end + (++asks >= 2);
  }]==])
set(expect host.stream.size-stable)
