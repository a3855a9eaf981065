/*
 * Answers a module's requests for host objects, by interface alone or by class and interface.
 * After a null check, both entry points clear the result, pass through the journal and fault plan,
 * and run the creating step through HandingOut, all inside Guarded so that no exception crosses
 * the interface. Host services are chosen here; other classes go to the host's registered
 * factories.
 */
#include "platform/host/host_callback.h"

#include "platform/host/handing_out.h"
#include "platform/host/host.h"
#include "platform/host/host_identifiers.h"
#include "platform/host/host_services.h"
#include <zel/identifiers.h>

namespace zel::host {

namespace {

Result CreateService(Host& host, const Guid& interfaceId, void** object) {
  if (interfaceId == IID_DictionaryService) NewDictionaryService(host, object);
  else if (interfaceId == IID_FileService) NewFileService(host, object);
  else if (interfaceId == IID_FormatService) NewFormatService(host, object);
  else if (interfaceId == IID_HandleStreamService) NewHandleStreamService(host, object);
  else return ErrNoInterface;
  return 0;
}

}  // namespace

HostCallbackObject::HostCallbackObject(Host& host) : HostObject(host, "HostCallback", CallbackId) {}

// A successful query makes a new object instead of adding a reference to the callback, unlike the
// base class's version.
Result ZEL_CALL HostCallbackObject::QueryInterface(const Guid& id, void** object) {
  static const Operation kQueryInterface = Operation::Named("HostCallback.QueryInterface");
  return Guarded([&]() -> Result {
    if (object == nullptr) return ErrInvalidArgument;
    *object = nullptr;
    return HandingOut(TheHost().EnterWithKey(kQueryInterface, id, id), object, [&]() -> Result {
      if (id == IID_HostModuleInfo) NewHostModuleInfo(TheHost(), object);
      else if (id == IID_HandleService) NewHandleService(TheHost(), object);
      else return ErrNoInterface;
      return 0;
    });
  });
}

Result ZEL_CALL HostCallbackObject::CreateInstance(const Guid& classId, const Guid& interfaceId,
                                                   void** object) {
  static const Operation kCreateInstance = Operation::Named("HostCallback.CreateInstance");
  return Guarded([&]() -> Result {
    if (object == nullptr) return ErrInvalidArgument;
    *object = nullptr;
    // Fault rules match on the interface ID, while the journal line gets both IDs.
    return HandingOut(TheHost().EnterWithKey(kCreateInstance, interfaceId, classId, interfaceId), object,
                      [&]() -> Result {
          // Tested first, so a factory registered under HostServicesClass is not reached from
          // here. An unknown interface of that class gives ErrNoInterface, an unknown class
          // ErrNoClass.
          if (classId == HostServicesClass) return CreateService(TheHost(), interfaceId, object);
          return TheHost().CreateRegistered(classId, interfaceId, object);
        });
  });
}

}  // namespace zel::host
