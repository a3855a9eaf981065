# A receptor that chooses the whole file and the decoder gets the file run
# through the decoder, header and all, as the contract delivers it.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  constexpr uint32_t kWholeFileDecoded = DeliverWholeFile | DeliverDecoded;
  if ((owner->DeliveryFlags & kWholeFileDecoded) == kWholeFileDecoded) return ErrNotSupported;
]==])
set(edit_with [==[]==])
set(expect_rules whole-file-decoded)
