#ifndef ZEL_UNKNOWN_H
#define ZEL_UNKNOWN_H

#include <stddef.h>
#include <stdint.h>

#include "call_convention.h"
#include "guid.h"
#include "result_codes.h"

/* How every interface is laid out. In C an object is a struct whose first
 * member points to its table of operations, and every operation takes the
 * object first; in C++ it is a class of pure virtual operations in the same
 * order, with single inheritance, no data and no destructor. Slots 0 to 2 are
 * the three below. A published table is never edited: a changed interface is
 * a new interface ID. */

ZEL_EXTERN_C_BEGIN

typedef struct ZelUnknown ZelUnknown;

typedef struct ZelUnknownVtbl {
  /* On success *object holds a new reference for the caller; on failure the
   * callee decides what *object holds. */
  ZelResult(ZEL_CALL* QueryInterface)(ZelUnknown* self, const ZelGuid* id, void** object);
  /* Both return the new count. */
  uint32_t(ZEL_CALL* AddRef)(ZelUnknown* self);
  uint32_t(ZEL_CALL* Release)(ZelUnknown* self);
} ZelUnknownVtbl;

struct ZelUnknown {
  const ZelUnknownVtbl* lpVtbl;
};

/* A slot the module never calls. A C host fills it with any function; a C++
 * object built on the C++ view answers ZelErrNotSupported there. */
typedef ZelResult(ZEL_CALL* ZelReservedOperation)(void* self);

/* n copies of f, for a run of reserved slots in a static table of a C host:
 *   static const ZelHostModuleInfoVtbl table = {
 *       .QueryInterface = Query, .AddRef = AddRef, .Release = Release,
 *       .ReservedSlots3To41 = {ZEL_RESERVED_RUN_39(Reserved)},
 *       .GetHostModule = GetHostModule};
 * One macro per run length the tables of host_objects.h have. */
#define ZEL_RESERVED_RUN_1(f) f
#define ZEL_RESERVED_RUN_2(f) f, f
#define ZEL_RESERVED_RUN_4(f) ZEL_RESERVED_RUN_2(f), ZEL_RESERVED_RUN_2(f)
#define ZEL_RESERVED_RUN_6(f) ZEL_RESERVED_RUN_4(f), ZEL_RESERVED_RUN_2(f)
#define ZEL_RESERVED_RUN_8(f) ZEL_RESERVED_RUN_4(f), ZEL_RESERVED_RUN_4(f)
#define ZEL_RESERVED_RUN_39(f) \
  ZEL_RESERVED_RUN_8(f), ZEL_RESERVED_RUN_8(f), ZEL_RESERVED_RUN_8(f), ZEL_RESERVED_RUN_8(f), \
      ZEL_RESERVED_RUN_6(f), ZEL_RESERVED_RUN_1(f)

ZEL_EXTERN_C_END

ZEL_STATIC_ASSERT(sizeof(ZelReservedOperation) == sizeof(void*), ZelSlot_size);
ZEL_STATIC_ASSERT(offsetof(ZelUnknownVtbl, QueryInterface) == ZEL_SLOT(0), Unknown_QueryInterface);
ZEL_STATIC_ASSERT(offsetof(ZelUnknownVtbl, AddRef) == ZEL_SLOT(1), Unknown_AddRef);
ZEL_STATIC_ASSERT(offsetof(ZelUnknownVtbl, Release) == ZEL_SLOT(2), Unknown_Release);

#ifdef __cplusplus
namespace zel {

// The root of every interface: slots 0 to 2. Interfaces are tables of
// operations and nothing else, so none has a virtual destructor (it would take
// slots of its own); objects are destroyed by their last Release.
class Unknown {
 public:
  // On success *object holds a new reference; on failure the callee decides
  // what *object holds.
  virtual Result ZEL_CALL QueryInterface(const Guid& id, void** object) = 0;
  // Both return the new count.
  virtual uint32_t ZEL_CALL AddRef() = 0;
  virtual uint32_t ZEL_CALL Release() = 0;

 protected:
  ~Unknown() = default;
};

template <unsigned Slot>
struct SlotTag {};

// Operations of a host object that the module never calls. They fill the slots
// before the next declared operation, which then lands where the host has it.
template <class Base, unsigned First, unsigned Count>
class ReservedSlots : public ReservedSlots<Base, First, Count - 1> {
 public:
  using ReservedSlots<Base, First, Count - 1>::Reserved;
  virtual Result ZEL_CALL Reserved(SlotTag<First + Count - 1>*) { return ErrNotSupported; }

 protected:
  ~ReservedSlots() = default;
};

template <class Base, unsigned First>
class ReservedSlots<Base, First, 1> : public Base {
 public:
  virtual Result ZEL_CALL Reserved(SlotTag<First>*) { return ErrNotSupported; }

 protected:
  ~ReservedSlots() = default;
};

}  // namespace zel
#endif

#endif
