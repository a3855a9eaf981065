#pragma once

#include <cstdint>

#include <zel/call_convention.h>
#include <zel/class_info_record.h>
#include <zel/entry_points.h>
#include <zel/guid.h>
#include <zel/host_objects.h>
#include <zel/result_codes.h>

#include "instance_record.h"

extern "C" {
// The array of (class, interface) records, allocated with allocator and owned
// by the caller; ends with an all-zero record.
ZEL_EXPORT zel::Result ZEL_CALL DllGetClassInfo(zel::HostAllocator* allocator,
                                                zel::ClassInfoRecord** records);
// Instance size and hooks of a class; a null class ID means the first class.
ZEL_EXPORT zel::Result ZEL_CALL DllGetClassForm(const zel::Guid* classId, uint32_t* instanceSize,
                                                zel::InitInstanceHook* init,
                                                zel::TermInstanceHook* term);
// Creates an interface object on an instance the host has allocated and
// initialised; *object is untouched when the interface is unknown.
ZEL_EXPORT zel::Result ZEL_CALL DllGetInterface(zel::InstanceRecord* instance,
                                                const zel::Guid* classId,
                                                const zel::Guid* interfaceId, void** object);
// 0 once every interface object has been released.
ZEL_EXPORT zel::Result ZEL_CALL DllCanUnloadNow();
// Class objects are not handed out: always ErrNoClass.
ZEL_EXPORT zel::Result ZEL_CALL DllGetClassObject(const zel::Guid* classId,
                                                  const zel::Guid* interfaceId, void** object);
}
