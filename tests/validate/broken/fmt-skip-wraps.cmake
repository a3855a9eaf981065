# Past a long fmt chunk the walk seeks without the wrap check: a fmt size of
# 0xFFFFFFF8 lands back on its own header, forever.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[  return SkipFrom(stream, at, span - kWaveFormatHeaderSize);]==])
set(edit_with [==[  return stream->Seek(at + span - kWaveFormatHeaderSize);]==])
# The fuzz check finds it too, in its fiftieth run (seed 1), well inside half
# a second in every flavour, and names the run it hung in.
set(expect header.wrapping-sizes=timed-out fuzz.mutated-files=timed-out)
