#pragma once

#include <cstdint>

#include <zel/codec_records.h>
#include <zel/host_objects.h>

namespace zel {

// The binding to the codec library, shared by every instance of the module.
bool LibraryBound();
uint32_t LibraryHandle();
const LibraryInitRecord& LibraryInitRecordOf();

// Binds the library with the host module's folder; LibraryBound on success.
Result BindLibrary(HostCallback* callback);
// Releases the library if bound and hands back its status (0 when unbound).
Result UnbindLibrary();

// A library status occupies the low 16 bits of what a library call returns.
inline uint16_t LibraryStatus(uint32_t returned) { return static_cast<uint16_t>(returned); }

}  // namespace zel
