#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/dictionary.h"
#include "platform/host/host_object.h"
#include <zel/host_objects.h>

namespace zel::host {

// The host's registry: entries keyed by (class ID, interface ID), each with a
// Dictionary the registry keeps (the caller writes into it and never releases
// it). A second CreateEntry for the same pair replaces the entry. Format
// names are those written under "Format" in any entry; each has a 16-bit
// code, 1 for the first format registered, 2 for the next.
class ClassRegistryObject final : public HostObject<ClassRegistry> {
 public:
  struct Entry {
    uint32_t context;
    Guid classId;
    Guid interfaceId;
    DictionaryObject* values;
  };

  explicit ClassRegistryObject(Host& host);
  ~ClassRegistryObject() override;

  Result ZEL_CALL Reserved(SlotTag<3>*) override { return ErrNotSupported; }
  Result ZEL_CALL Reserved(SlotTag<4>*) override { return ErrNotSupported; }
  Result ZEL_CALL Reserved(SlotTag<5>*) override { return ErrNotSupported; }
  Result ZEL_CALL Reserved(SlotTag<6>*) override { return ErrNotSupported; }
  Result ZEL_CALL CreateEntry(uint32_t context, const Guid& classId, const Guid& interfaceId,
                              Dictionary** entry) override;

  const std::vector<Entry>& Entries() const { return entries_; }
  // Null when there is no such entry.
  const DictionaryObject* Find(const Guid& classId, const Guid& interfaceId) const;
  std::vector<std::string> FormatNames() const;
  std::optional<uint16_t> FormatCode(const std::string& name) const;
  // Drops every entry.
  void Clear();

 private:
  Result Store(uint32_t context, const Guid& classId, const Guid& interfaceId,
               Dictionary** entry);

  std::vector<Entry> entries_;
};

}  // namespace zel::host
