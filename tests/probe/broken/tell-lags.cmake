# A file Read of a chunk header moves the stream one byte less than it read,
# so Tell lags behind the count.
set(edit_replace [==[  s->position += (uint32_t)got;]==])
set(edit_with [==[  s->position += (uint32_t)got - (count == 8 && got == 8);]==])
set(expect host.stream.tell-after-read)
