# The receptor answers the decoder list with a class it was never offered.
set(edit_replace [==[  if (decoderCount > 0) decoders[0] = ZelCLSID_ZelDecoder;]==])
set(edit_with [==[  if (decoderCount > 0) decoders[0] = ZelCLSID_HostServicesClass;]==])
set(expect host.receptor.negotiate-from-offer)
