#pragma once

#include <cstdint>

#include "call_convention.h"
#include "guid.h"
#include "result_codes.h"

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
