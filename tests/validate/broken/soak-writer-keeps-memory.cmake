# Every write to a target keeps 4 KiB of the module's own heap; imports
# keep nothing.
include(${CMAKE_CURRENT_LIST_DIR}/../keeps_4k.cmake)
set(edit_file plugin/export/sound_writer.cpp)
set(edit_replace [==[  r = WriteToStream(stream.Get());]==])
set(edit_with "  r = WriteToStream(stream.Get());
${keep_4k}")
set(expect soak.own-heap=failed)
set(expect_lines [==[the writer: the heap in use grew[^"]*rule own-heap, from the contract]==])
