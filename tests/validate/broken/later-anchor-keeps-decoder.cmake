# An anchor begins the decoder again only at the start of the data: read to
# its end, a decoded 16-bit stream of an odd data chunk holds its lone last
# byte, and a later anchor's sound comes out a byte off.
set(edit_file plugin/stream/anchors.cpp)
set(edit_replace [==[  if (!Failed(r) && decoderBegun_) RestartDecoder();]==])
set(edit_with [==[  if (!Failed(r) && position == form.dataPosition && decoderBegun_) RestartDecoder();]==])
set(expect delivery.later-anchors-after-reading=failed)
# The contract's GoToAnchor never begins the decoder again: a sound rule.
set(expect_lines [==[read to the end, then frame [0-9]+: [0-9]+ bytes where [0-9]+ were expected[a-z0-9 ,]* .rule restart, from the sound rules.]==])
