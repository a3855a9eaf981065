#pragma once

#include <cstdint>

#include "platform/host/module_loader.h"
#include "plugin/module/instance_record.h"
#include <zel/unknown.h>

// A module of one class with one interface, built by the same rules as the
// plug-in (objects from the instance's allocator, two instance references
// each, QueryInterface forwarded to the instance), so the host can be tested
// without the plug-in. Linked in, or built as a shared library.
namespace zel::host::fake {

constexpr Guid FakeClass = Guid::Make(0x7E0F3A01, 0x2B4C, 0x4D5E, 0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6);
constexpr Guid IID_FakeThing = Guid::Make(0x7E0F3A02, 0x2B4C, 0x4D5E, 0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6);
// Reported by the class table but refused by DllGetInterface.
constexpr Guid IID_FakeRefused = Guid::Make(0x7E0F3A03, 0x2B4C, 0x4D5E, 0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6);

// Written by InitInstance just after the header.
constexpr uint32_t InitMark = 0x600DF00D;

class FakeThing : public Unknown {
 public:
  virtual InstanceRecord* ZEL_CALL Owner() = 0;

 protected:
  ~FakeThing() = default;
};

struct FakeState {
  uint32_t initCalls = 0;
  uint32_t termCalls = 0;
  uint32_t live = 0;
};

EntryPoints FakeEntryPoints();
FakeState& State();

}  // namespace zel::host::fake
