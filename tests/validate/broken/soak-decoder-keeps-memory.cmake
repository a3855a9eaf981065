# Every decoder set up keeps 4 KiB of the module's own heap; plain and
# whole-file deliveries keep nothing.
include(${CMAKE_CURRENT_LIST_DIR}/../keeps_4k.cmake)
set(edit_file plugin/stream/decoder_setup.cpp)
set(edit_replace [==[  if (Owner()->Description.DecoderClassId.IsNull()) return Ok;]==])
set(edit_with "  if (Owner()->Description.DecoderClassId.IsNull()) return Ok;
${keep_4k}")
set(expect soak.own-heap=failed)
set(expect_lines [==[decoded (blocks|stream): the heap in use grew[^"]*rule own-heap, from the contract]==])
