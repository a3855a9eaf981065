#include "platform/host/freed_objects.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <zel/call_convention.h>

namespace zel::host {

namespace {

// Every store alive, for a trap to find what it was. Never destroyed: a
// host held by a static of its own may go after it would.
std::vector<FreedObjects*>& Stores() {
  static auto* stores = new std::vector<FreedObjects*>;
  return *stores;
}

[[noreturn]] void AbortWith(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::abort();
}

FreedCallHandler handler = AbortWith;

// Slot k of every kept object's table. It never returns, so it reads only
// its first argument, the object, and the calling convention's clean-up of
// the others (the callee's, for the platform's standard calls) never
// happens: one function serves every signature of that slot.
template <unsigned k>
[[noreturn]] void ZEL_CALL TrapSlot(void* self) {
  handler(DescribeFreedCall(self, k));
  std::abort();  // a handler that returns is no way on
}

using Slot = void(ZEL_CALL*)(void*);

template <unsigned... k>
constexpr std::array<Slot, sizeof...(k)> TrapTable(std::integer_sequence<unsigned, k...>) {
  return {&TrapSlot<k>...};
}

// Wider than the widest table a host object serves.
constexpr unsigned kSlots = 64;
const std::array<Slot, kSlots> kTrapTable = TrapTable(std::make_integer_sequence<unsigned, kSlots>());

struct Named {
  const char* kind;
  std::vector<const char*> slots;
};

const std::vector<Named>& SlotTables() {
  static const std::vector<const char*> stream = {"QueryInterface", "AddRef", "Release", "Open",  "Close",
                                                  "Read",           "ReadRaw", "Write", "Tell", "Seek",
                                                  "GetSize",        "Flush",  "Control"};
  static const std::vector<const char*> receptor = {"QueryInterface",  "AddRef",        "Release",
                                                    "SetOutputStream", "ReservedOperation", "NegotiateFormat",
                                                    "SetDescription"};
  auto with = [](std::vector<const char*> start, std::vector<const char*> more) {
    start.insert(start.end(), more.begin(), more.end());
    return start;
  };
  static const std::vector<Named> tables = {
      {"HostStream", stream},
      {"HandleStream", stream},
      {"SoundReceptor", with(receptor, {"GetBuffer", "PutBuffer"})},
      {"SoundStreamReceptor", with(receptor, {"SetStream"})},
      {"HostCallback", {"QueryInterface", "AddRef", "Release", "CreateInstance"}},
      {"HostAllocator", {"QueryInterface", "AddRef", "Release", "Alloc", "Free"}},
      {"ClassRegistry", {"QueryInterface", "AddRef", "Release", nullptr, nullptr, nullptr, nullptr, "CreateEntry"}},
      {"Dictionary", {"QueryInterface", "AddRef", "Release", nullptr, nullptr, "Get", "Put"}},
      {"DictionaryService", {"QueryInterface", "AddRef", "Release", "NewDictionary"}},
      {"FileService",
       {"QueryInterface", "AddRef", "Release", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        "OpenReadStream", "OpenWriteStream"}},
      {"FormatService", {"QueryInterface", "AddRef", "Release", "LookupFormat"}},
      {"HandleService", {"QueryInterface", "AddRef", "Release", "AllocHandle", nullptr, "FreeHandle"}},
      {"HandleStreamService", {"QueryInterface", "AddRef", "Release", nullptr, "OpenHandleStream"}},
      {"ZelDecoder", {"QueryInterface", "AddRef", "Release", "Begin", "Process", "End"}},
      {"FileSource", {"QueryInterface", "AddRef", "Release"}},
      {"HostModuleInfo", {"QueryInterface", "AddRef", "Release"}},
  };
  return tables;
}

}  // namespace

const char* SlotName(const char* kind, unsigned slot) {
  if (std::strcmp(kind, "HostModuleInfo") == 0 && slot == 42) return "GetHostModule";
  for (const Named& table : SlotTables())
    if (std::strcmp(table.kind, kind) == 0) return slot < table.slots.size() ? table.slots[slot] : nullptr;
  return nullptr;
}

std::string DescribeFreedCall(const void* handedOut, unsigned slot) {
  const char* name = nullptr;
  std::string what = "a freed host object";
  for (const FreedObjects* store : Stores()) {
    auto it = store->traps_.find(handedOut);
    if (it == store->traps_.end()) continue;
    what = std::string(it->second.kind) + " " + std::to_string(it->second.serial);
    name = SlotName(it->second.kind, slot);
  }
  return "a call on " + what + " after its last Release: slot " + std::to_string(slot) +
         (name != nullptr ? std::string(" (") + name + ")" : std::string());
}

FreedObjects::FreedObjects() { Stores().push_back(this); }

FreedObjects::~FreedObjects() {
  GiveBack();
  auto& stores = Stores();
  stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
}

void FreedObjects::Keep(void* whole, void* handedOut, const char* kind, uint32_t serial) {
  // What the module calls through: the first word of the pointer it holds.
  *static_cast<const Slot**>(handedOut) = kTrapTable.data();
  traps_[handedOut] = Trap{whole, kind, serial};
  order_.push_back(handedOut);
  if (order_.size() > kMostKept) {
    void* oldest = order_.front();
    order_.pop_front();
    Forget(oldest);
  }
}

void FreedObjects::Forget(void* handedOut) {
  auto it = traps_.find(handedOut);
  if (it == traps_.end()) return;
  ::operator delete(it->second.whole);
  traps_.erase(it);
}

void FreedObjects::GiveBack() {
  for (void* handedOut : order_) Forget(handedOut);
  order_.clear();
}

void SetFreedCallHandler(FreedCallHandler next) { handler = next != nullptr ? next : AbortWith; }

}  // namespace zel::host
