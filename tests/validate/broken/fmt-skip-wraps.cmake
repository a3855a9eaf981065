# Past a long fmt chunk the walk seeks without the wrap check: a fmt size of
# 0xFFFFFFF8 lands back on its own header, forever.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[  return SkipFrom(stream, at, span - kWaveFormatHeaderSize);]==])
set(edit_with [==[  return stream->Seek(at + span - kWaveFormatHeaderSize);]==])
# Each check sees the walk go round by its count of host calls, and the fuzz
# check finds it too, in its fiftieth run (seed 1), naming that run.
set(expect header.wrapping-sizes=failed fuzz.mutated-files=failed)
set(expect_lines
  [==[a fmt size that wraps onto its own header, plain: more than [0-9]+ host calls, the import goes round without end .rule wrapping-sizes, from the sound rules.]==]
  [==[run 50 of seed 1: [^"]*: more than [0-9]+ host calls, the import goes round without end .rule wrapping-sizes]==])
