#pragma once

#include <zel/host_objects.h>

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
// OpenHandleStream (handle, a, b, c, d): a non-zero lets the stream read, c
// non-zero lets it write, d non-zero gives it the handle, which it then frees
// when it goes (if still open); b is accepted and means nothing here. So the
// decode writer (0,0,1,0) only writes, the reader (1,1,0,0) only reads, and
// neither owns the handle. The one who called AllocHandle gives it back with
// FreeHandle, exactly once, after releasing the streams on it: a stream used
// after its handle went back is an error in the books and answers
// ErrInvalidHandle, and a second FreeHandle is an error too. Open never
// empties the memory. An unknown handle is ErrInvalidHandle.
void NewHandleStreamService(Host& host, void** object);

}  // namespace zel::host
