/*
 * Gets a new Dictionary through a host service held only for the call.
 */
#include "host_calls.h"

#include "host_answer.h"

namespace zel {

Result NewDictionary(InstanceRecord* instance, Dictionary** dictionary) {
  *dictionary = nullptr;
  CountedRef<DictionaryService> service;
  Result r = FromHost(CreateHostService(instance, IID_DictionaryService, &service));
  if (r != Ok) return r;
  CountedRef<Dictionary> made;
  // A success status such as 1 becomes Ok here, so made still reaches Detach.
  r = FromHost(service->NewDictionary(made.Put()));
  if (r != Ok) return r;  // made gives back whatever the service stored
  *dictionary = made.Detach();
  return Ok;
}

}  // namespace zel
