#pragma once

#include <array>
#include <cstdint>

#include "creation_routines.h"
#include "entry_points.h"
#include <zel/guid.h>

namespace zel {

struct InterfaceEntry {
  Guid InterfaceId;
  uint32_t InterfaceVersion;
  CreationRoutine Create;
};

struct ClassEntry {
  Guid ClassId;
  uint32_t ClassVersion;
  uint32_t InstanceSize;
  InitInstanceHook Init;
  TermInstanceHook Term;
  std::array<InterfaceEntry, 7> Interfaces;
};

// The module's one class; the order of its interfaces is what DllGetClassInfo
// reports.
extern const ClassEntry ClassTable;

// A non-zero visitor result stops the walk and is returned.
using ClassVisitor = uint32_t (*)(const Guid& classId, uint32_t classVersion,
                                  uint32_t instanceSize, InitInstanceHook init,
                                  TermInstanceHook term, void* context);
using InterfaceVisitor = uint32_t (*)(const Guid& classId, uint32_t classVersion,
                                      const Guid& interfaceId, uint32_t interfaceVersion,
                                      CreationRoutine create, void* context);

// Visits the class, then its interfaces in table order. A class filter (null:
// none) that differs from the class's ID visits nothing.
uint32_t WalkClassTable(const Guid* classFilter, ClassVisitor visitClass,
                        InterfaceVisitor visitInterface, void* context);

}  // namespace zel
