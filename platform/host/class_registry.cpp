#include "platform/host/class_registry.h"

#include "platform/host/host.h"

namespace zel::host {

namespace {

constexpr Guid RegistryId = Guid::Make(0x5A3D6B13, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20, 0x6C, 0x73,
                                       0x0E, 0x51, 0xA4);

}  // namespace

ClassRegistryObject::ClassRegistryObject(Host& host)
    : HostObject(host, "ClassRegistry", RegistryId) {}

ClassRegistryObject::~ClassRegistryObject() { Clear(); }

Result ZEL_CALL ClassRegistryObject::CreateEntry(uint32_t context, const Guid& classId,
                                                 const Guid& interfaceId, Dictionary** entry) {
  return Guarded([&]() -> Result {
    if (entry == nullptr) return ErrInvalidArgument;
    *entry = nullptr;
    if (Result fault = TheHost().Enter("Registry.CreateEntry", FormatGuid(interfaceId), context,
                                       interfaceId))
      return fault;
    auto* values = new DictionaryObject(TheHost());
    values->KeepByHost();
    for (Entry& existing : entries_)
      if (existing.classId == classId && existing.interfaceId == interfaceId) {
        existing.values->DropByHost();
        existing.values = values;
        existing.context = context;
        *entry = values;
        return 0;
      }
    entries_.push_back(Entry{context, classId, interfaceId, values});
    *entry = values;
    return 0;
  });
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

void ClassRegistryObject::Clear() {
  for (Entry& entry : entries_) entry.values->DropByHost();
  entries_.clear();
}

}  // namespace zel::host
