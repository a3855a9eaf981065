/*
 * Turns a plug-in's five entry points into a Module whose class table and forms are complete
 * before a caller sees it. Load resolves the entry points from a library file and Link takes them
 * ready-made; both then run ReadClassTable, and its failure destroys the half-built Module and
 * returns null. From then on Form, Offers and CreateInstance answer from the copied tables.
 */
#include "platform/host/module_loader.h"

#include "platform/host/host.h"
#include "platform/host/instance.h"

namespace zel::host {

namespace {

template <class T>
bool Resolve(const DynamicLibrary& library, const char* name, T* function, std::string* error) {
  *function = reinterpret_cast<T>(library.Find(name));
  if (*function == nullptr && error) *error = std::string("the module does not export ") + name;
  return *function != nullptr;
}

}  // namespace

std::unique_ptr<Module> Module::Load(Host& host, const std::string& path, std::string* error) {
  std::unique_ptr<DynamicLibrary> library = DynamicLibrary::Open(path, error);
  if (library == nullptr) return nullptr;
  EntryPoints entries;
  // The checks stop at the first failure, so *error names the first missing export; the local
  // pointer lets go of the library on return.
  if (!Resolve(*library, "DllGetClassInfo", &entries.GetClassInfo, error) ||
      !Resolve(*library, "DllGetClassForm", &entries.GetClassForm, error) ||
      !Resolve(*library, "DllGetInterface", &entries.GetInterface, error) ||
      !Resolve(*library, "DllCanUnloadNow", &entries.CanUnloadNow, error) ||
      !Resolve(*library, "DllGetClassObject", &entries.GetClassObject, error))
    return nullptr;
  std::unique_ptr<Module> module(new Module(host, entries, std::move(library)));
  if (!module->ReadClassTable(error)) return nullptr;
  return module;
}

std::unique_ptr<Module> Module::Link(Host& host, const EntryPoints& entries, std::string* error) {
  if (!entries.GetClassInfo || !entries.GetClassForm || !entries.GetInterface ||
      !entries.CanUnloadNow || !entries.GetClassObject) {
    if (error) *error = "an entry point is missing";
    return nullptr;
  }
  // With no library to own, the Module only calls the entry points, which belong to the program
  // itself.
  std::unique_ptr<Module> module(new Module(host, entries, nullptr));
  if (!module->ReadClassTable(error)) return nullptr;
  return module;
}

Module::Module(Host& host, const EntryPoints& entries, std::unique_ptr<DynamicLibrary> library)
    : host_(host), entries_(entries), library_(std::move(library)) {}

Module::~Module() = default;

bool Module::ReadClassTable(std::string* error) {
  ClassInfoRecord* records = nullptr;
  Result r = entries_.GetClassInfo(host_.Allocator(), &records);
  if (r != 0 || records == nullptr) {
    if (error) *error = "DllGetClassInfo answered " + FormatResult(r);
    // A call that reports failure may still have handed over an array, which has to be given back
    // too.
    if (records != nullptr) host_.Allocator()->Free(records);
    return false;
  }
  // The array is read only as far as its allocation reaches.
  size_t capacity = host_.books.AllocationSize(records) / sizeof(ClassInfoRecord);
  // Capacity is rounded down to whole records, so a partial one at the end is never read. Only a
  // record with both IDs null ends the table; one null ID alone does not.
  bool terminated = false;
  for (size_t i = 0; i < capacity && !terminated; ++i) {
    const ClassInfoRecord& record = records[i];
    terminated = record.ClassId.IsNull() && record.InterfaceId.IsNull();
    if (!terminated)
      classes_.push_back(
          ClassInfo{record.ClassId, record.ClassVersion, record.InterfaceId, record.InterfaceVersion});
  }
  // Freed before the terminator is checked, so both outcomes give the array back; classes_ holds
  // copies by now.
  host_.Allocator()->Free(records);
  if (!terminated) {
    if (error) *error = "DllGetClassInfo's array has no terminator record";
    return false;
  }
  for (const ClassInfo& info : classes_) {
    // A class has one record per interface but needs one form: records (A, X), (A, Y), (B, X) lead
    // to two DllGetClassForm calls.
    if (Form(info.classId) != nullptr) continue;
    ClassForm form{info.classId, 0, nullptr, nullptr};
    r = entries_.GetClassForm(&info.classId, &form.instanceSize, &form.init, &form.term);
    // A form is kept only with both hooks present and room for the InstanceHeader, so a form that
    // CreateInstance finds has passed these checks.
    if (r != 0 || form.init == nullptr || form.term == nullptr ||
        form.instanceSize < sizeof(InstanceHeader)) {
      if (error)
        *error = "DllGetClassForm answered " + FormatResult(r) + " for " + FormatGuid(info.classId);
      return false;
    }
    forms_.push_back(form);
  }
  return true;
}

const ClassForm* Module::Form(const Guid& classId) const {
  // forms_ follows the order of the class table, so the front is the first class listed.
  if (classId.IsNull()) return forms_.empty() ? nullptr : &forms_.front();
  for (const ClassForm& form : forms_)
    if (form.classId == classId) return &form;
  return nullptr;
}

// Both IDs must stand in the same record, and a null class ID has no special meaning here, unlike
// in Form.
bool Module::Offers(const Guid& classId, const Guid& interfaceId) const {
  for (const ClassInfo& info : classes_)
    if (info.classId == classId && info.interfaceId == interfaceId) return true;
  return false;
}

Result Module::CreateInstance(const Guid& classId, InstanceRef* instance) {
  const ClassForm* form = Form(classId);
  if (form == nullptr) return ErrNoClass;
  return Instance::Create(*this, *form, instance);
}

}  // namespace zel::host
