/*
 * Offers a service whose one operation makes an empty dictionary and, unlike a registry entry,
 * gives its reference to the caller.
 */
#include "platform/host/handing_out.h"
#include "platform/host/dictionary.h"
#include "platform/host/host.h"
#include "platform/host/host_services.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

class DictionaryServiceObject final : public HostObject<DictionaryService> {
 public:
  explicit DictionaryServiceObject(Host& host)
      : HostObject(host, "DictionaryService", IID_DictionaryService) {}

  Result ZEL_CALL NewDictionary(Dictionary** dictionary) override {
    static const Operation kNewDictionary = Operation::Named("DictionaryService.NewDictionary");
    return Guarded([&]() -> Result {
      // Answered before the host is entered, so no fault rule applies to such a call.
      if (dictionary == nullptr) return ErrInvalidArgument;
      *dictionary = nullptr;
      return HandingOut(TheHost().Enter(kNewDictionary), dictionary, [&]() -> Result {
        *dictionary = new DictionaryObject(TheHost());
        return 0;
      });
    });
  }
};

}  // namespace

// Converted to the interface first, as the receiver casts the void* back to DictionaryService*.
void NewDictionaryService(Host& host, void** object) {
  *object = static_cast<DictionaryService*>(new DictionaryServiceObject(host));
}

}  // namespace zel::host
