/*
 * Zeroes the description and saved-data fields of a host-allocated instance; the header and the
 * other fields keep their contents.
 */
#include "instance_hooks.h"

#include <cstring>

namespace zel {

Result ZEL_CALL InitInstance(InstanceRecord* instance) {
  std::memset(&instance->Description, 0, sizeof instance->Description);
  instance->SavedDataPosition = 0;
  instance->SavedDataSize = 0;
  return Ok;
}

Result ZEL_CALL TermInstance(InstanceRecord*) { return Ok; }

}  // namespace zel
