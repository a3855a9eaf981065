#pragma once

#include <cstddef>
#include <cstdint>

#include "host_objects.h"
#include "sound_description.h"

namespace zel {

// The host's six words at the start of every instance. Word 0 is the
// instance's operations table, so the header itself is the instance's Unknown.
struct InstanceHeader {
  void* Operations;
  void* HostWord1;
  HostCallback* Callback;
  HostAllocator* Allocator;
  void* HostWord4;
  void* HostWord5;
};

static_assert(sizeof(InstanceHeader) == 6 * sizeof(void*));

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
