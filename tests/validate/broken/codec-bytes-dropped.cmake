# The fmt chunk's codec bytes are read past and never kept: the description's
# CodecFormatBytes are all zero.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[    if ((r = ReadExactly(stream, description->CodecFormatBytes, extra)) != Ok) return r;]==])
set(edit_with [==[    uint8_t dropped[kMaxCodecFormatBytes];
    if ((r = ReadExactly(stream, dropped, extra)) != Ok) return r;
    for (auto& byte : description->CodecFormatBytes) byte = 0;]==])
set(expect header.samples=failed header.layouts=failed)
set(expect_lines [==[CodecFormatBytes differ[^"]*rule description, from the contract]==])
