# The read for the other byte of a sample a short read split is tested
# against 0: at the end of a file cut short, where a COM stream answers that
# read with 1, the delivery fails and Push passes the 1 on.
set(edit_file plugin/stream/byte_swap_stream.cpp)
set(edit_replace [==[    r = FromHost(stream_->Read(bytes + got, 1, &more));]==])
set(edit_with [==[    r = stream_->Read(bytes + got, 1, &more);]==])
set(expect hosts.status-answers=failed)
set(expect_lines [==[cut short, plain stream, short reads answering 1: answered 0x00000001 with [0-9]+ bytes, where reads answering 0 give Ok with [0-9]+ .rule status-answers, from the sound rules.]==])
