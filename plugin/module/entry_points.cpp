/*
 * Answers the host's questions about the module's classes by walking the class table with
 * callbacks. Each exported lookup puts a query struct on its stack and passes its address as the
 * walk's context; a callback fills it in, and the function turns what was found into a result
 * code. The listing callbacks return 0 so that the walk goes on through the whole table, while the
 * lookup callbacks return 1 once they have their match. No state is kept here between calls.
 */
#include "entry_points.h"

#include <cstring>

#include "class_table.h"
#include <zel/identifiers.h>
#include "live_object_count.h"

namespace zel {
namespace {

// A null class ID asks for no particular class.
const Guid* ClassFilter(const Guid* classId) {
  return (classId == nullptr || classId->IsNull()) ? nullptr : classId;
}

// The first three members are the caller's own output pointers, written only on a match, so their
// targets stay untouched when found is false.
struct ClassFormQuery {
  uint32_t* instanceSize;
  InitInstanceHook* init;
  TermInstanceHook* term;
  bool found;
};

uint32_t ReportClassForm(const Guid&, uint32_t, uint32_t instanceSize, InitInstanceHook init,
                         TermInstanceHook term, void* context) {
  auto* query = static_cast<ClassFormQuery*>(context);
  *query->instanceSize = instanceSize;
  *query->init = init;
  *query->term = term;
  query->found = true;
  return 1;
}

struct InterfaceQuery {
  const Guid* interfaceId;
  // Stays null until an interface matches, which doubles as the not-found mark.
  CreationRoutine create;
};

uint32_t FindInterface(const Guid&, uint32_t, const Guid& interfaceId, uint32_t,
                       CreationRoutine create, void* context) {
  auto* query = static_cast<InterfaceQuery*>(context);
  if (interfaceId != *query->interfaceId) return 0;
  query->create = create;
  return 1;
}

// Counts records while cursor is null, writes them once it is set.
struct ClassInfoWriter {
  uint32_t count;
  ClassInfoRecord* cursor;
};

void WriteRecord(ClassInfoWriter* writer, const Guid& classId, uint32_t classVersion,
                 const Guid& interfaceId, uint32_t interfaceVersion) {
  ++writer->count;
  if (writer->cursor == nullptr) return;
  ClassInfoRecord& record = *writer->cursor++;
  record.ClassId = classId;
  record.ClassVersion = classVersion;
  record.InterfaceId = interfaceId;
  record.InterfaceVersion = interfaceVersion;
}

uint32_t ListClass(const Guid& classId, uint32_t classVersion, uint32_t, InitInstanceHook,
                   TermInstanceHook, void* context) {
  // The class-factory pair is reported, never created.
  WriteRecord(static_cast<ClassInfoWriter*>(context), classId, classVersion, IID_ClassFactory, 1);
  return 0;
}

uint32_t ListInterface(const Guid& classId, uint32_t classVersion, const Guid& interfaceId,
                       uint32_t interfaceVersion, CreationRoutine, void* context) {
  WriteRecord(static_cast<ClassInfoWriter*>(context), classId, classVersion, interfaceId,
              interfaceVersion);
  return 0;
}

}  // namespace
}  // namespace zel

using namespace zel;

extern "C" {

Result ZEL_CALL DllGetClassInfo(HostAllocator* allocator, ClassInfoRecord** records) {
  ClassInfoWriter writer{0, nullptr};
  WalkClassTable(nullptr, ListClass, ListInterface, &writer);

  // Sized before the second walk, which raises count again. A class with two interfaces gives
  // three records, its class-factory pair included, so four are allocated with the terminator.
  const uint32_t bytes = (writer.count + 1) * sizeof(ClassInfoRecord);
  *records = static_cast<ClassInfoRecord*>(allocator->Alloc(bytes));
  if (*records == nullptr) return ErrOutOfMemory;

  writer.cursor = *records;
  // This walk must yield the same records as the first, or cursor would miss the slot kept for the
  // terminator or run past it.
  WalkClassTable(nullptr, ListClass, ListInterface, &writer);
  // The terminator is zero throughout, its number fields included.
  std::memset(writer.cursor, 0, sizeof(ClassInfoRecord));
  return Ok;
}

Result ZEL_CALL DllGetClassForm(const Guid* classId, uint32_t* instanceSize,
                                InitInstanceHook* init, TermInstanceHook* term) {
  ClassFormQuery query{instanceSize, init, term, false};
  WalkClassTable(ClassFilter(classId), ReportClassForm, nullptr, &query);
  return query.found ? Ok : ErrNoClass;
}

Result ZEL_CALL DllGetInterface(InstanceRecord* instance, const Guid* classId,
                                const Guid* interfaceId, void** object) {
  if (interfaceId == nullptr) return ErrNoInterface;
  InterfaceQuery query{interfaceId, nullptr};
  WalkClassTable(ClassFilter(classId), nullptr, FindInterface, &query);
  // An unknown class ends here too, since no interface was matched: the caller gets
  // ErrNoInterface, not ErrNoClass.
  if (query.create == nullptr) return ErrNoInterface;
  return query.create(instance, object);
}

Result ZEL_CALL DllCanUnloadNow() { return LiveObjectCount() == 0 ? Ok : ErrInstancesAlive; }

Result ZEL_CALL DllGetClassObject(const Guid*, const Guid*, void**) { return ErrNoClass; }

}  // extern "C"
