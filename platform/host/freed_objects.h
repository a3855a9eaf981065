#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace zel::host {

// Host objects kept after their last Release, as traps: the object is
// destroyed (its books entry goes, so the books balance), but its memory
// stays, with an operation table whose every slot reports the call and ends
// the process. A module that calls an object it gave back is named at the
// call, instead of running on freed memory that may not crash. The memory
// is given back with the store.
class FreedObjects {
 public:
  FreedObjects();
  ~FreedObjects();
  FreedObjects(const FreedObjects&) = delete;
  FreedObjects& operator=(const FreedObjects&) = delete;

  // The object at whole, destroyed already, handed out as the interface
  // pointer at handedOut: its memory becomes a trap until GiveBack.
  void Keep(void* whole, void* handedOut, const char* kind, uint32_t serial);
  // Frees every kept object's memory.
  void GiveBack();
  size_t Kept() const { return order_.size(); }

  // The most kept at once: the oldest is given back beyond it, so a check
  // of thousands of imports keeps its memory bounded.
  static constexpr size_t kMostKept = 1 << 16;

 private:
  struct Trap {
    void* whole;
    const char* kind;
    uint32_t serial;
  };
  // The line naming a call on slot of what was handed out at handedOut.
  friend std::string DescribeFreedCall(const void* handedOut, unsigned slot);

  void Forget(void* handedOut);

  std::unordered_map<const void*, Trap> traps_;  // by the pointer handed out
  std::deque<void*> order_;                      // oldest first
};

// The line naming a call on a slot of the kept object handed out at
// handedOut.
std::string DescribeFreedCall(const void* handedOut, unsigned slot);

// What is done with a call on a kept object: the line that names it
// ("a call on HostStream 3 after its last Release: slot 8 (Tell)"). It
// never returns. By default the line goes to standard error and the process
// aborts.
using FreedCallHandler = void (*)(const std::string& line);
void SetFreedCallHandler(FreedCallHandler handler);

// The name of an operation slot of the interface a host object of that kind
// serves ("Tell"), or null when unknown.
const char* SlotName(const char* kind, unsigned slot);

}  // namespace zel::host
