/*
 * Keeps a list of entries in order of first registration, each with a dictionary that the caller
 * fills after CreateEntry returns. Format names are read from those dictionaries at each question,
 * so text written late is still seen. Codes are not stored but follow from the list order.
 */
#include "platform/host/class_registry.h"

#include "platform/host/host.h"
#include "platform/host/host_identifiers.h"

namespace zel::host {

ClassRegistryObject::ClassRegistryObject(Host& host)
    : HostObject(host, "ClassRegistry", RegistryId) {}

ClassRegistryObject::~ClassRegistryObject() { Clear(); }

Result ZEL_CALL ClassRegistryObject::CreateEntry(uint32_t context, const Guid& classId,
                                                 const Guid& interfaceId, Dictionary** entry) {
  static const Operation kCreateEntry = Operation::Named("Registry.CreateEntry");
  return Guarded([&]() -> Result {
    if (entry == nullptr) return ErrInvalidArgument;
    *entry = nullptr;
    // The interface ID goes in twice: first as the key a fault rule can match, then as a journal
    // argument.
    return TheHost()
        .EnterWithKey(kCreateEntry, interfaceId, context, interfaceId)
        .Run([&] { return Store(context, classId, interfaceId, entry); });
  });
}

// The entry's dictionary has the one reference the registry keeps; the
// caller only borrows it.
Result ClassRegistryObject::Store(uint32_t context, const Guid& classId, const Guid& interfaceId,
                                  Dictionary** entry) {
  auto* values = new DictionaryObject(TheHost());
  // Marks the reference as the host's own, so the books do not count the dictionary as handed out.
  values->KeepByHost();
  for (Entry& existing : entries_)
    if (existing.classId == classId && existing.interfaceId == interfaceId) {
      // A pointer borrowed from an earlier CreateEntry for this pair must not be used after this.
      // The entry itself keeps its place in the list.
      existing.values->DropByHost();
      existing.values = values;
      existing.context = context;
      *entry = values;
      return 0;
    }
  try {
    entries_.push_back(Entry{context, classId, interfaceId, values});
  } catch (...) {
    // Growing the list can throw, and then no entry would hold the dictionary to drop it later.
    values->DropByHost();
    throw;
  }
  *entry = values;
  return 0;
}

const DictionaryObject* ClassRegistryObject::Find(const Guid& classId,
                                                  const Guid& interfaceId) const {
  for (const Entry& entry : entries_)
    if (entry.classId == classId && entry.interfaceId == interfaceId) return entry.values;
  return nullptr;
}

std::vector<std::string> ClassRegistryObject::FormatNames() const {
  std::vector<std::string> names;
  for (const Entry& entry : entries_)
    if (auto name = entry.values->Text("Format")) {
      bool known = false;
      // Repeats are left out at their later place: entries with formats A, B, A give A, B, so B
      // has code 2.
      for (const std::string& n : names) known = known || n == *name;
      if (!known) names.push_back(*name);
    }
  return names;
}

std::optional<uint16_t> ClassRegistryObject::FormatCode(const std::string& name) const {
  std::vector<std::string> names = FormatNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<uint16_t>(i + 1);
  return std::nullopt;
}

// The entries hold plain pointers, so each reference must be dropped before the list is emptied.
void ClassRegistryObject::Clear() {
  for (Entry& entry : entries_) entry.values->DropByHost();
  entries_.clear();
}

}  // namespace zel::host
