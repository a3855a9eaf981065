// The binary: what it exports and what its five entry points answer.
#include <algorithm>
#include <array>
#include <cstring>

#include "check.h"
#include "export_table.h"
#include "platform/host/host_results.h"
#include <zel/identifiers.h>
#include <zel/instance_header.h>
#include <zel/sound_description.h>
#include "validation_host.h"

namespace zel::validate {
namespace {

using host::FormatGuid;
using host::FormatResult;

// Checks a built module from outside, partly from its file and partly by calling its entry points.
// One check reads the export names straight from the module file; the others start a
// ValidationHost, stop early if it is not ready, and compare what the entry points answer and
// write with fixed expectations. The two tables here hold the expected export names and
// interfaces, which the checks share. AddExportChecks hands the checks to the caller's list.
const std::array<const char*, 5> kExports = {"DllGetClassInfo", "DllGetClassForm", "DllGetInterface",
                                             "DllCanUnloadNow", "DllGetClassObject"};
// The order is part of the expectation: ClassTable compares record i with entry i - 1. The other
// checks only loop over the entries. A change in length also needs the nine-record counts in
// ClassTable changed.
const std::array<Guid, 7> kInterfaces = {IID_ClassRegistration, IID_FormatIdentity, IID_SoundReader,
                                         IID_SoundStream,       IID_SoundWriter,     IID_SoundReceptor,
                                         IID_ModuleShutdown};

// Compares in both directions, so a missing, repeated or extra name each gives its own finding. An
// unreadable file ends the check with that one failure.
void ExactlyFive(CheckContext& c) {
  std::vector<std::string> names;
  size_t unnamed = 0;
  std::string error;
  if (!ReadExportNames(c.Settings().modulePath, &names, &unnamed, &error)) {
    c.Fail(c.Settings().modulePath + ": " + error);
    return;
  }
  for (const char* wanted : kExports)
    c.Expect(std::count(names.begin(), names.end(), wanted) == 1,
             std::string("exports ") + wanted + " " +
                 std::to_string(std::count(names.begin(), names.end(), wanted)) + " times");
  for (const std::string& name : names)
    c.Expect(std::find(kExports.begin(), kExports.end(), name) != kExports.end(),
             "exports " + name + " besides the five entry points");
  c.Expect(unnamed == 0, std::to_string(unnamed) + " exports by ordinal only");
}

void ClassTable(CheckContext& c) {
  ValidationHost v(c, false);
  if (!v.Ready()) return;
  host::Host& host = v.Host();
  ClassInfoRecord* records = nullptr;
  const Result r = v.Module().Entries().GetClassInfo(host.Allocator(), &records);
  if (!c.Expect(r == Ok && records != nullptr, "DllGetClassInfo answered " + FormatResult(r))) return;
  // The entry point returns no count, so the length is taken from the host's record of the
  // allocation, which works because the module was handed the host's allocator.
  const size_t bytes = host.books.AllocationSize(records);
  c.Expect(bytes == 9 * sizeof(ClassInfoRecord),
           "the array takes " + std::to_string(bytes) + " bytes, not 360 (nine records)");
  // Keeps the reads below inside the array when its size is wrong: 200 bytes gives 5 records, and
  // anything above 360 bytes still gives 9.
  const size_t count = std::min<size_t>(bytes / sizeof(ClassInfoRecord), 9);
  // The last record is left out as the terminator. With nine records this compares 0 to 7; with a
  // count of 0 or 1 the loop does not run.
  for (size_t i = 0; i + 1 < count; ++i) {
    const ClassInfoRecord& record = records[i];
    // Record 0 is the class factory, so the interfaces are shifted by one: record 1 takes
    // kInterfaces[0] and record 7 takes kInterfaces[6].
    const Guid expected = i == 0 ? IID_ClassFactory : kInterfaces[i - 1];
    const std::string at = "record " + std::to_string(i) + ": ";
    c.Expect(record.ClassId == ZelImporter, at + "class " + FormatGuid(record.ClassId));
    c.Expect(record.InterfaceId == expected,
             at + "interface " + FormatGuid(record.InterfaceId) + ", not " + FormatGuid(expected));
    c.Expect(record.ClassVersion == 1u && record.InterfaceVersion == 1u,
             at + "versions " + std::to_string(record.ClassVersion) + " and " +
                 std::to_string(record.InterfaceVersion));
  }
  if (count == 9) {
    static const uint8_t kZero[sizeof(ClassInfoRecord)] = {};
    c.Expect(std::memcmp(&records[8], kZero, sizeof kZero) == 0,
             "the terminator record is not zero in all 40 bytes");
  }
  // The caller owns the array and gives it back through the same allocator that was passed in.
  host.Allocator()->Free(records);
}

// The contract's instance: the header, the description, then five 32-bit
// fields of import state.
constexpr uint32_t kInstanceRecordSize =
    sizeof(InstanceHeader) + sizeof(SoundDescription) + 5 * sizeof(uint32_t);

void ClassForm(CheckContext& c) {
  ValidationHost v(c, false);
  if (!v.Ready()) return;
  const auto form = v.Module().Entries().GetClassForm;
  // A null class ID must be answered just like the module's own class. The cast gives both list
  // elements the same pointer type.
  for (const Guid* id : {&ZelImporter, static_cast<const Guid*>(nullptr)}) {
    uint32_t size = 0;
    InitInstanceHook init = nullptr;
    TermInstanceHook term = nullptr;
    const Result r = form(id, &size, &init, &term);
    const std::string which = id ? "ZelImporter" : "a null class ID";
    c.Expect(r == Ok, "DllGetClassForm(" + which + ") answered " + FormatResult(r));
    // This is a lower bound only; a module may report a larger instance.
    c.Expect(size >= kInstanceRecordSize,
             "DllGetClassForm(" + which + ") reports " + std::to_string(size) + " bytes, less than an instance");
    c.Expect(init != nullptr && term != nullptr, "DllGetClassForm(" + which + ") reports no hooks");
  }
  // Marker values, so that any change shows after the refusal, including a reset to zero or null.
  // The hooks are compared and never called.
  uint32_t size = 0xCDCDCDCD;
  auto init = reinterpret_cast<InitInstanceHook>(0x1);
  auto term = reinterpret_cast<TermInstanceHook>(0x1);
  const Result r = form(&IID_SoundReader, &size, &init, &term);
  c.Expect(r == ErrNoClass, "DllGetClassForm(another class) answered " + FormatResult(r));
  c.Expect(size == 0xCDCDCDCD && init == reinterpret_cast<InitInstanceHook>(0x1) &&
               term == reinterpret_cast<TermInstanceHook>(0x1),
           "DllGetClassForm(another class) wrote its out-parameters");
}

void GetInterface(CheckContext& c) {
  ValidationHost v(c, false);
  if (!v.Ready()) return;
  host::InstanceRef instance = v.NewInstance();
  if (!instance) return;
  const auto get = v.Module().Entries().GetInterface;
  InstanceRecord* record = instance->Allocation();
  // A non-null marker shows up a write of null as well as a write of an object. It is never
  // dereferenced.
  void* const untouched = reinterpret_cast<void*>(0x1234);
  struct Refusal {
    const char* what;
    const Guid* classId;
    Guid interfaceId;
  } refusals[] = {
      {"the class-factory interface", &ZelImporter, IID_ClassFactory},
      {"an unknown interface", &ZelImporter, IID_SoundStreamReceptor},
      {"another class", &IID_SoundReader, IID_SoundReader},
  };
  for (const Refusal& f : refusals) {
    void* object = untouched;
    const Result r = get(record, f.classId, &f.interfaceId, &object);
    c.Expect(r == ErrNoInterface, std::string("DllGetInterface for ") + f.what + " answered " + FormatResult(r));
    c.Expect(object == untouched, std::string("DllGetInterface for ") + f.what + " wrote its out-parameter");
    // An object handed out by mistake is still released, but the marker must never be treated as
    // one.
    if (object != untouched && object != nullptr && r == Ok) static_cast<Unknown*>(object)->Release();
  }
  for (const Guid* classId : {&ZelImporter, static_cast<const Guid*>(nullptr)})
    for (const Guid& id : kInterfaces) {
      void* object = nullptr;
      const Result r = get(record, classId, &id, &object);
      c.Expect(r == Ok && object != nullptr,
               "DllGetInterface(" + FormatGuid(id) + ") answered " + FormatResult(r));
      // Released whenever a pointer came back, even if the result was wrong, since the caller
      // holds that reference.
      if (object != nullptr) static_cast<Unknown*>(object)->Release();
    }
}

void CanUnloadNow(CheckContext& c) {
  ValidationHost v(c, false);
  if (!v.Ready()) return;
  const auto canUnload = v.Module().Entries().CanUnloadNow;
  Result r = canUnload();
  // Asked before NewInstance, so nothing made by this check can influence the answer.
  c.Expect(r == Ok, "DllCanUnloadNow answered " + FormatResult(r) + " before any object was made");
  {
    host::InstanceRef instance = v.NewInstance();
    if (!instance) return;
    for (const Guid& id : kInterfaces) {
      Unknown* object = nullptr;
      // An interface that cannot be had is skipped here without a finding.
      if (instance->Object()->QueryInterface(id, reinterpret_cast<void**>(&object)) != Ok) continue;
      r = canUnload();
      c.Expect(r == ErrInstancesAlive,
               "DllCanUnloadNow answered " + FormatResult(r) + " while a " + FormatGuid(id) + " object lives");
      // The pair leaves the reference count where it was. A module that lowers its count of live
      // objects on every Release, not just the last, would answer Ok too early.
      object->AddRef();
      object->Release();
      r = canUnload();
      c.Expect(r == ErrInstancesAlive, "DllCanUnloadNow answered " + FormatResult(r) +
                                           " while a " + FormatGuid(id) + " object lives, after AddRef and Release");
      object->Release();
      // The instance is still held at this point, so Ok is expected as soon as the queried object
      // is gone; the instance alone must not keep the module loaded.
      r = canUnload();
      c.Expect(r == Ok, "DllCanUnloadNow answered " + FormatResult(r) + " after the " + FormatGuid(id) +
                            " object was released");
    }
  }
}

void ClassObjectRefuses(CheckContext& c) {
  ValidationHost v(c, false);
  if (!v.Ready()) return;
  const auto classObject = v.Module().Entries().GetClassObject;
  void* object = reinterpret_cast<void*>(0x1234);
  // Local copies, so that a write through either pointer is seen in the comparison after the loop.
  Guid classId = ZelImporter, interfaceId = IID_ClassFactory;
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass hands over only null pointers, which must be refused with the same result
    // and without being dereferenced.
    const Result r = pass == 0 ? classObject(&classId, &interfaceId, &object) : classObject(nullptr, nullptr, nullptr);
    c.Expect(r == ErrNoClass, "DllGetClassObject answered " + FormatResult(r));
  }
  c.Expect(object == reinterpret_cast<void*>(0x1234) && classId == ZelImporter && interfaceId == IID_ClassFactory,
           "DllGetClassObject wrote one of its arguments");
}

}  // namespace

void AddExportChecks(std::vector<Check>& checks) {
  checks.push_back({"exports.exactly-five", "the file exports the five entry points by name and nothing else",
                    ExactlyFive});
  checks.push_back({"exports.class-table",
                    "DllGetClassInfo: 360 bytes, the class-factory record, the seven interfaces in order, "
                    "versions 1, an all-zero terminator",
                    ClassTable});
  checks.push_back({"exports.class-form",
                    "DllGetClassForm reports the instance size and hooks, for the class and a null ID; "
                    "refuses another class without writing",
                    ClassForm});
  checks.push_back({"exports.get-interface",
                    "DllGetInterface makes each of the seven; refuses the class factory, an unknown "
                    "interface and another class without writing",
                    GetInterface});
  checks.push_back({"exports.can-unload-now",
                    "DllCanUnloadNow answers 0 only when every object is released", CanUnloadNow});
  checks.push_back({"exports.class-object-refuses",
                    "DllGetClassObject answers ErrNoClass and touches nothing", ClassObjectRefuses});
}

}  // namespace zel::validate
