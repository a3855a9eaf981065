# SetProperties with none answers success and keeps the current properties:
# the contract leaves the answer open.
set(edit_file plugin/export/sound_writer.cpp)
set(edit_replace [==[  if (properties == nullptr) return ErrNotSupported;
  properties_.Replace(properties);]==])
set(edit_with [==[  if (properties == nullptr) return Ok;
  properties_.Replace(properties);]==])
set(expect_rules writer-no-argument)
