# Every block delivery keeps 4 KiB of the module's own heap when it ends:
# reachable, given back when the module is unloaded, so no leak checker
# names it and the host's books never see it. The stream path keeps nothing.
include(${CMAKE_CURRENT_LIST_DIR}/../keeps_4k.cmake)
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (r == Ok) return ErrMoreData;
  EndDelivery();]==])
set(edit_with "  if (r == Ok) return ErrMoreData;
${keep_4k}
  EndDelivery();")
set(expect soak.own-heap=failed)
set(expect_lines [==[(plain|decoded|whole-file) blocks: the heap in use grew[^"]*rule own-heap, from the contract]==])
