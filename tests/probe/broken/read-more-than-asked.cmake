# A file Read that fills the request counts one byte more than it was asked.
set(edit_replace [==[  *read = (uint32_t)got; /* short at the end */]==])
set(edit_with [==[  *read = (uint32_t)got + (got == count && count == 8); /* chunk headers: one more */]==])
set(expect host.stream.read-within-count)
