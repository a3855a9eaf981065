#pragma once

#include <string>

#include <zel/guid.h>

namespace zel::host {

// The key a fault rule can pick a call by: a dictionary key, a format name,
// an interface ID. It holds only what the call already has; the text is made
// when a keyed rule for the operation asks, so an unwatched call formats
// nothing. It must not outlive the call's arguments.
class FaultKey {
 public:
  FaultKey() = default;  // the empty key of calls that have none
  // Implicit, so a call site passes its own argument as it is.
  FaultKey(const char* text) : text_(text) {}  // null: the empty key
  FaultKey(const Guid& id) : id_(&id) {}

  // "" for no key or a null text; an ID braced upper-case, as the journal has it.
  std::string Text() const;

 private:
  const char* text_ = nullptr;
  const Guid* id_ = nullptr;
};

}  // namespace zel::host
