# Every delivery of the whole file keeps 4 KiB of the module's own heap;
# plain and decoded deliveries keep nothing.
include(${CMAKE_CURRENT_LIST_DIR}/../keeps_4k.cmake)
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (!formats[0].IsNull()) owner->DeliveryFlags |= DeliverWholeFile;]==])
set(edit_with "  if (!formats[0].IsNull()) {
    owner->DeliveryFlags |= DeliverWholeFile;
${keep_4k}
  }")
set(expect soak.own-heap=failed)
set(expect_lines [==[whole-file (blocks|stream): the heap in use grew[^"]*rule own-heap, from the contract]==])
