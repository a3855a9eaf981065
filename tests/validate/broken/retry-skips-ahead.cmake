# A failed block keeps the delivery and moves its position past the data: the
# retry answers the end with the rest of the sound lost.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if (r == Ok) return ErrMoreData;
  EndDelivery();]==])
set(edit_with [==[  if (r == Ok) return ErrMoreData;
  if (r != ErrEndOfData) {
    deliveryPosition_ += sizeHint;
    return r;
  }
  EndDelivery();]==])
set(expect faults.import=failed faults.export=failed)
