#ifndef ZEL_INSTANCE_HEADER_H
#define ZEL_INSTANCE_HEADER_H

#include "call_convention.h"
#include "host_objects.h"
#include "unknown.h"

ZEL_EXTERN_C_BEGIN

/* The host's six words at the start of every instance it allocates with the
 * size DllGetClassForm reports. Word 0 is the instance's table of operations
 * (QueryInterface, AddRef, Release), so the header itself is the instance's
 * ZelUnknown. The module reads words 0, 2 and 3 and never writes any.
 *
 * The instance's reference count is the host's: the module never reads it
 * and assumes no starting value (1, the host's own, is usual). An interface
 * object holds one reference on the instance for its existence plus one for
 * every reference counted on the object: DllGetInterface's new object adds 2
 * (1 -> 3), each AddRef on the object 1 more (-> 4), each Release one back,
 * and the object's last Release both. Once the count is back to the host's
 * own, no object of the module lives on the instance: the host calls the
 * class's TermInstance, then frees the instance's memory itself. */
typedef struct ZelInstanceHeader {
  const ZelUnknownVtbl* Operations;
  void* HostWord1;
  ZelHostCallback* Callback;
  ZelHostAllocator* Allocator;
  void* HostWord4;
  void* HostWord5;
} ZelInstanceHeader;

ZEL_EXTERN_C_END

ZEL_STATIC_ASSERT(sizeof(ZelInstanceHeader) == 6 * sizeof(void*), ZelInstanceHeader_size);
ZEL_STATIC_ASSERT(offsetof(ZelInstanceHeader, Callback) == 2 * sizeof(void*), ZelInstanceHeader_Callback);
ZEL_STATIC_ASSERT(offsetof(ZelInstanceHeader, Allocator) == 3 * sizeof(void*), ZelInstanceHeader_Allocator);

#ifdef __cplusplus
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

static_assert(sizeof(InstanceHeader) == 6 * sizeof(void*), "sizeof(InstanceHeader) == 6 * sizeof(void*)");

}  // namespace zel
#endif

#endif
