# Whether the decoder has begun is the module's, not each stream's: a second
# stream decodes without its decoder's Begin while another is begun.
set(edit_file plugin/stream/sound_stream.h)
set(edit_replace [==[  bool decoderBegun_ = false;]==])
set(edit_with [==[  static inline bool decoderBegun_ = false;]==])
set(expect delivery.interleaved=failed)
set(expect_lines [==[decoded, the reader of [^"]*rule interleaved, from the contract]==])
