#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zel::host {

// Anything with a reference count that the books follow: host objects and
// instances. Host references are those the host itself keeps (a resident
// service, a registry entry's dictionary); every other reference was handed
// out and must come back.
class Tracked {
 public:
  virtual const char* Kind() const = 0;
  virtual uint32_t References() const = 0;
  virtual uint32_t HostReferences() const = 0;

 protected:
  ~Tracked() = default;
};

// The host's accounts of what it has handed out: allocations with their sizes,
// live objects with their references, open handles, and the errors seen on
// the way back (a Free of a pointer never allocated, a Release the caller did
// not own, a handle freed twice).
class Books {
 public:
  void Allocated(void* memory, size_t bytes);  // not const: the memory is not read
  // False, and an error noted, for a pointer that is not outstanding.
  bool Freed(const void* memory, const char* who);
  size_t OutstandingAllocations() const { return allocations_.size(); }
  size_t OutstandingBytes() const;
  // The size of an outstanding allocation, or 0.
  size_t AllocationSize(const void* memory) const;

  void Born(const Tracked* object);
  void Died(const Tracked* object);
  size_t LiveObjects() const { return objects_.size(); }
  // Live objects holding references the host did not keep itself.
  size_t ObjectsHandedOut() const;

  void HandleOpened(uint32_t handle, size_t bytes);
  bool HandleClosed(uint32_t handle);
  size_t OpenHandles() const { return handles_.size(); }

  void Error(std::string text) { errors_.push_back(std::move(text)); }
  const std::vector<std::string>& Errors() const { return errors_; }

  // Nothing handed out is missing and no error was seen.
  bool Balanced() const;
  // One line per outstanding item and per error.
  std::string Report() const;

 private:
  std::map<const void*, size_t> allocations_;
  std::map<const Tracked*, uint64_t> objects_;  // object -> order of birth
  std::map<uint32_t, size_t> handles_;
  std::vector<std::string> errors_;
  uint64_t births_ = 0;
};

}  // namespace zel::host
