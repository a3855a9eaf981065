/*
 * Keeps maps of allocations, objects and handles, adding an entry when an item appears and erasing
 * it when the item goes. What is left in the allocation and handle maps is outstanding, and giving
 * back something not listed becomes an error. Balanced and Report test the same conditions, so the
 * report is empty exactly when the books balance.
 */
#include "platform/host/books.h"

#include <cstdio>

namespace zel::host {

namespace {

std::string PointerText(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}

}  // namespace

void Books::Allocated(void* memory, size_t bytes) { allocations_[memory] = bytes; }

// The pointer is only a map key and is not read. A second call for the same address finds nothing
// and is an error, as is null unless null was recorded.
bool Books::Freed(const void* memory, const char* who) {
  if (allocations_.erase(memory) == 1) return true;
  Error(std::string(who) + " given a pointer it never allocated: " + PointerText(memory));
  return false;
}

size_t Books::OutstandingBytes() const {
  size_t total = 0;
  for (const auto& [memory, bytes] : allocations_) total += bytes;
  return total;
}

size_t Books::AllocationSize(const void* memory) const {
  auto it = allocations_.find(memory);
  return it == allocations_.end() ? 0 : it->second;
}

// Numbers are not reused, so a report tells two objects apart even when the later one took over
// the earlier one's address.
void Books::Born(const Tracked* object) { objects_[object] = ++births_; }
void Books::Died(const Tracked* object) { objects_.erase(object); }

size_t Books::ObjectsHandedOut() const {
  size_t count = 0;
  // The counts are asked of the objects themselves, so Died must come before an object is
  // destroyed. With 3 references of which the host keeps 1 an object counts as handed out; with 1
  // and 1 it does not.
  for (const auto& [object, order] : objects_)
    if (object->References() != object->HostReferences()) ++count;
  return count;
}

void Books::HandleOpened(uint32_t handle, size_t bytes) { handles_[handle] = bytes; }

bool Books::HandleClosed(uint32_t handle) {
  if (handles_.erase(handle) == 1) return true;
  Error("FreeHandle of a handle that is not open: " + std::to_string(handle));
  return false;
}

bool Books::Balanced() const {
  return allocations_.empty() && ObjectsHandedOut() == 0 && handles_.empty() && errors_.empty();
}

std::string Books::Report() const {
  std::string text;
  for (const auto& [memory, bytes] : allocations_)
    text += "allocation of " + std::to_string(bytes) + " bytes at " + PointerText(memory) +
            " not freed\n";
  for (const auto& [object, order] : objects_)
    if (object->References() != object->HostReferences())
      text += std::string(object->Kind()) + " #" + std::to_string(order) + " holds " +
              std::to_string(object->References()) + " references, the host keeps " +
              std::to_string(object->HostReferences()) + "\n";
  for (const auto& [handle, bytes] : handles_)
    text += "handle " + std::to_string(handle) + " of " + std::to_string(bytes) +
            " bytes not freed\n";
  for (const std::string& error : errors_) text += "error: " + error + "\n";
  return text;
}

}  // namespace zel::host
