#pragma once

#include <cstdint>

#include "plugin/module/instance_record.h"

namespace zel {

// What a sound stream knows of its instance's sound: the file's layout and
// the delivery its receptor chose.
struct StreamForm {
  uint32_t deliveryFlags = 0;
  uint32_t dataPosition = 0;  // a file position
  uint32_t dataSize = 0;
  uint32_t bitsPerSample = 0;
  uint32_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t avgBytesPerSec = 0;
  int32_t bytesPerFrame = 0;
  uint32_t codecId = 0;
  uint32_t codecBlockSize = 0;

  bool WholeFile() const { return (deliveryFlags & DeliverWholeFile) != 0; }
  bool Decoded() const { return (deliveryFlags & DeliverDecoded) != 0; }
};

inline StreamForm FormOf(const InstanceRecord& owner) {
  const SoundDescription& d = owner.Description;
  StreamForm form;
  form.deliveryFlags = owner.DeliveryFlags;
  form.dataPosition = owner.SavedDataPosition;
  form.dataSize = owner.SavedDataSize;
  form.bitsPerSample = d.BitsPerSample;
  form.channels = d.Channels;
  form.sampleRate = d.SampleRate;
  form.avgBytesPerSec = d.AvgBytesPerSec;
  form.bytesPerFrame = d.BytesPerFrame;
  form.codecId = owner.CodecId;
  form.codecBlockSize = owner.CodecBlockSize;
  return form;
}

}  // namespace zel
