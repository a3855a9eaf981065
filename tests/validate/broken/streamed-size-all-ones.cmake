# A data size left all ones by a streaming writer is kept as far as 2^32 - 1:
# the sound is read to the end of the file, but DataSize is not what it holds.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[  description->DataSize = fileSize > position ? fileSize - position : 0;]==])
set(edit_with [==[  description->DataSize = fileSize > position ? UINT32_MAX - position : 0;]==])
set(expect hosts.streamed-size=failed)
set(expect_lines [==[DataSize [0-9]+, not the [0-9]+ bytes after the chunk's header .rule streamed-size, from the sound rules.]==])
