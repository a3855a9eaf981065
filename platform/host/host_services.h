#pragma once

#include "plugin/module/host_objects.h"

namespace zel::host {

class Host;

// Each makes a new service object with one reference for the caller, stored
// in *object as the interface pointer. Memory failures come back as
// std::bad_alloc, which the caller's boundary turns into ErrOutOfMemory.
void NewHostModuleInfo(Host& host, void** object);
void NewHandleService(Host& host, void** object);
void NewDictionaryService(Host& host, void** object);
void NewFileService(Host& host, void** object);
void NewFormatService(Host& host, void** object);
void NewHandleStreamService(Host& host, void** object);

}  // namespace zel::host
