# Every header step, one a delivery, keeps 4 KiB of the module's own heap:
# reachable, and given back when the module is unloaded, so no leak checker
# names it, and the host's books never see it.
include(${CMAKE_CURRENT_LIST_DIR}/../keeps_4k.cmake)
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  owner->DeliveryFlags = 0;]==])
set(edit_with "  owner->DeliveryFlags = 0;
${keep_4k}")
set(expect soak.own-heap=failed)
