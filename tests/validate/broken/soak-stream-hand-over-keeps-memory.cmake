# Every hand-over of the stream to a stream receptor keeps 4 KiB of the
# module's own heap; block delivery keeps nothing.
include(${CMAKE_CURRENT_LIST_DIR}/../keeps_4k.cmake)
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (!Failed(r)) r = receptor->SetStream(stream_.Get());]==])
set(edit_with "  if (!Failed(r)) r = receptor->SetStream(stream_.Get());
${keep_4k}")
set(expect soak.own-heap=failed)
set(expect_lines [==[the (plain|decoded|whole-file) stream: the heap in use grew[^"]*rule own-heap, from the contract]==])
