#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zel::host {

// A host operation's name ("HostStream.Read") interned to a small number, so
// that counting a call is an index into a vector rather than a string lookup.
// Call sites name theirs once:
//
//   static const Operation kRead = Operation::Named("HostStream.Read");
//
// Names live for the whole process and are shared by every Host.
class Operation {
 public:
  // The same handle for the same name, wherever it is asked.
  static Operation Named(std::string_view name);
  // The handle of a name already interned; nothing for a name never seen.
  static std::optional<Operation> Find(std::string_view name);

  uint32_t Id() const { return id_; }
  std::string_view Name() const { return name_; }

  friend bool operator==(const Operation& a, const Operation& b) { return a.id_ == b.id_; }
  friend bool operator!=(const Operation& a, const Operation& b) { return a.id_ != b.id_; }

 private:
  Operation(uint32_t id, std::string_view name) : id_(id), name_(name) {}

  uint32_t id_;
  std::string_view name_;  // points into the process-wide table, never freed
};

}  // namespace zel::host
