#pragma once

#include <cstddef>
#include <cstdint>

#include <zel/host_objects.h>
#include <zel/instance_header.h>
#include <zel/sound_description.h>

namespace zel {

// Bits of DeliveryFlags.
constexpr uint32_t DeliverDecoded = 1;
constexpr uint32_t DeliverWholeFile = 2;

// A ZelImporter instance, allocated by the host with the size that
// DllGetClassForm reports. The module never writes the header.
struct InstanceRecord {
  InstanceHeader Header;
  SoundDescription Description;
  uint32_t SavedDataPosition;
  uint32_t SavedDataSize;
  uint32_t DeliveryFlags;
  uint32_t CodecId;
  uint32_t CodecBlockSize;
};

static_assert(offsetof(InstanceRecord, Description) == sizeof(InstanceHeader));

// The instance's own operations: the host's object that the header begins.
inline Unknown* InstanceOf(InstanceRecord* record) {
  return reinterpret_cast<Unknown*>(&record->Header);
}

}  // namespace zel
