#pragma once

#include <string>

#include "platform/codec/decoder_factory.h"
#include <zel/guid.h>

namespace zel::host {

class Host;

// Makes the class creatable through HostCallback.CreateInstance with the
// SoundStreamFilter interface (any other is ErrNoInterface). Every decoder
// the factory makes is handed out inside a host object of kind "ZelDecoder":
// it is in the books like any host object, so a decoder the module forgets
// to release fails them, and it takes Begin, Process and End through the
// host's door (journal lines "ZelDecoder.Begin()" and the like, faults by
// the same names, instead of the work or after it) before passing them on.
// The decoder itself is released when the host object goes.
void RegisterDecoderClass(Host& host, const Guid& classId, codec::DecoderFactory factory);

// Opens the codec library at the path, finds its decoder factory (by name;
// by ordinal on Windows) and registers it under ZelDecoder. The library
// stays open as long as the Host. False, with the reason in *error, when the
// library cannot be opened or has no factory.
bool RegisterDecoderLibrary(Host& host, const std::string& libraryPath, std::string* error);

}  // namespace zel::host
