# The byte swap of a 16-bit read leaves its last sample as the file has it.
set(edit_file plugin/stream/byte_swap_stream.cpp)
set(edit_replace [==[  SwapSampleBytes(bytes, got / 2);]==])
set(edit_with [==[  SwapSampleBytes(bytes, got / 2 - (got != 0));]==])
set(expect delivery.plain.block.buffer-sizes=failed delivery.plain.stream.read-sizes=failed delivery.anchors-after-reading=failed delivery.later-anchors-after-reading=failed delivery.interleaved=failed faults.import=failed hosts.status-answers=failed hosts.padded-walk=failed hosts.odd-small-samples=failed hosts.kept-stream=failed hosts.failed-hand-over=failed hosts.streamed-size=failed delivery.boundaries=failed delivery.anchor-times=failed)
