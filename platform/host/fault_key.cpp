/*
 * Makes the text on demand, from the ID if there is one.
 */
#include "platform/host/fault_key.h"

#include "platform/host/host_results.h"

namespace zel::host {

std::string FaultKey::Text() const {
  if (id_ != nullptr) return FormatGuid(*id_);
  return text_ != nullptr ? std::string(text_) : std::string();
}

}  // namespace zel::host
