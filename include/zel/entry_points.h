#ifndef ZEL_ENTRY_POINTS_H
#define ZEL_ENTRY_POINTS_H

#include <stdint.h>

#include "call_convention.h"
#include "class_info_record.h"
#include "guid.h"
#include "host_objects.h"
#include "instance_header.h"
#include "result_codes.h"

/* The module's five exports, as a host resolves them by these names (on
 * Windows undecorated), and the two hooks of a class. The module exports
 * nothing else. */

ZEL_EXTERN_C_BEGIN

/* Called on an instance the host has allocated and whose header it has
 * written, before any interface object is made on it; 0 on success. */
typedef ZelResult(ZEL_CALL* ZelInitInstanceHook)(ZelInstanceHeader* instance);
/* The last call on an instance, once no interface object lives on it; it
 * does nothing, and the host frees the instance's memory after it. */
typedef ZelResult(ZEL_CALL* ZelTermInstanceHook)(ZelInstanceHeader* instance);

/* "DllGetClassInfo": *records is an array allocated with allocator's Alloc and
 * owned by the caller from then on, ending with an all-zero record; null and
 * ZelErrOutOfMemory when Alloc fails. */
typedef ZelResult(ZEL_CALL* ZelDllGetClassInfoFn)(ZelHostAllocator* allocator,
                                                  ZelClassInfoRecord** records);
/* "DllGetClassForm": instance size and hooks of a class (a null class ID means
 * the first); ZelErrNoClass, nothing written, for a class it lacks. */
typedef ZelResult(ZEL_CALL* ZelDllGetClassFormFn)(const ZelGuid* classId, uint32_t* instanceSize,
                                                  ZelInitInstanceHook* init,
                                                  ZelTermInstanceHook* term);
/* "DllGetInterface": a new interface object on the instance in *object, one
 * reference for the caller; ZelErrNoInterface, *object untouched, for an
 * interface the class lacks; a creation failure stores null. */
typedef ZelResult(ZEL_CALL* ZelDllGetInterfaceFn)(ZelInstanceHeader* instance,
                                                  const ZelGuid* classId,
                                                  const ZelGuid* interfaceId, void** object);
/* "DllCanUnloadNow": 0 once every interface object is released, else
 * ZelErrInstancesAlive. */
typedef ZelResult(ZEL_CALL* ZelDllCanUnloadNowFn)(void);
/* "DllGetClassObject": always ZelErrNoClass; touches no argument. */
typedef ZelResult(ZEL_CALL* ZelDllGetClassObjectFn)(const ZelGuid* classId,
                                                    const ZelGuid* interfaceId, void** object);

ZEL_EXTERN_C_END

#ifdef __cplusplus
namespace zel {

// The module's own instance record, which begins with the InstanceHeader.
struct InstanceRecord;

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
#endif

#endif
