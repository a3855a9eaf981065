#pragma once

#include <cstdint>

#include "call_convention.h"
#include "class_info_record.h"
#include "guid.h"
#include "host_objects.h"
#include "instance_record.h"
#include "result_codes.h"

namespace zel {

// The two hooks that DllGetClassForm reports for a class.
using InitInstanceHook = Result(ZEL_CALL*)(InstanceRecord* instance);
using TermInstanceHook = Result(ZEL_CALL*)(InstanceRecord* instance);

// The signatures of the module's five exports, for hosts that resolve them.
using DllGetClassInfoFn = Result(ZEL_CALL*)(HostAllocator* allocator, ClassInfoRecord** records);
using DllGetClassFormFn = Result(ZEL_CALL*)(const Guid* classId, uint32_t* instanceSize,
                                           InitInstanceHook* init, TermInstanceHook* term);
using DllGetInterfaceFn = Result(ZEL_CALL*)(InstanceRecord* instance, const Guid* classId,
                                           const Guid* interfaceId, void** object);
using DllCanUnloadNowFn = Result(ZEL_CALL*)();
using DllGetClassObjectFn = Result(ZEL_CALL*)(const Guid* classId, const Guid* interfaceId,
                                             void** object);

}  // namespace zel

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
