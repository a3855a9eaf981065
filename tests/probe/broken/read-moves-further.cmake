# A file Read of a chunk header moves the stream one byte past what it read.
set(edit_replace [==[  s->position += (uint32_t)got;]==])
set(edit_with [==[  s->position += (uint32_t)got + (count == 8);]==])
set(expect host.stream.tell-after-read)
