#include "platform/host/host_callback.h"

#include "platform/host/host.h"
#include "platform/host/host_services.h"
#include "plugin/module/identifiers.h"

namespace zel::host {

namespace {

constexpr Guid CallbackId = Guid::Make(0x5A3D6B11, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20, 0x6C, 0x73,
                                       0x0E, 0x51, 0xA4);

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

Result ZEL_CALL HostCallbackObject::QueryInterface(const Guid& id, void** object) {
  return Guarded([&]() -> Result {
    if (object == nullptr) return ErrInvalidArgument;
    *object = nullptr;
    if (Result fault = TheHost().Enter("HostCallback.QueryInterface", FormatGuid(id), id))
      return fault;
    if (id == IID_HostModuleInfo) NewHostModuleInfo(TheHost(), object);
    else if (id == IID_HandleService) NewHandleService(TheHost(), object);
    else return ErrNoInterface;
    return 0;
  });
}

Result ZEL_CALL HostCallbackObject::CreateInstance(const Guid& classId, const Guid& interfaceId,
                                                   void** object) {
  return Guarded([&]() -> Result {
    if (object == nullptr) return ErrInvalidArgument;
    *object = nullptr;
    if (Result fault = TheHost().Enter("HostCallback.CreateInstance", FormatGuid(interfaceId),
                                       classId, interfaceId))
      return fault;
    if (classId == HostServicesClass) return CreateService(TheHost(), interfaceId, object);
    return TheHost().CreateRegistered(classId, interfaceId, object);
  });
}

}  // namespace zel::host
