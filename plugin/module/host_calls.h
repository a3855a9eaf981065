#pragma once

#include <zel/counted_ref.h>
#include <zel/guid.h>
#include <zel/host_objects.h>
#include <zel/identifiers.h>
#include "instance_record.h"
#include <zel/result_codes.h>

namespace zel {

// The host calls every part of the module makes: a service of the host's
// services class, and a new empty Dictionary.

// CreateInstance (HostServicesClass, interfaceId) on the instance's callback.
template <class Service>
Result CreateHostService(InstanceRecord* instance, const Guid& interfaceId,
                         CountedRef<Service>* service) {
  return instance->Header.Callback->CreateInstance(HostServicesClass, interfaceId,
                                                   service->PutVoid());
}

// A new empty Dictionary from DictionaryService, which is given back before
// this returns. On failure *dictionary is null, whatever NewDictionary stored.
Result NewDictionary(InstanceRecord* instance, Dictionary** dictionary);

}  // namespace zel
