#pragma once

#include <zel/guid.h>

namespace zel::host {

// Interface IDs the host gives its own objects where the contract has none.
// The module never asks for them; they make each host object answer
// QueryInterface for exactly one ID. One series, so a stray one is told
// apart from the contract's at a glance.
constexpr Guid AllocatorId = Guid::Make(0x5A3D6B10, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20, 0x6C, 0x73,
                                        0x0E, 0x51, 0xA4);
constexpr Guid CallbackId = Guid::Make(0x5A3D6B11, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20, 0x6C, 0x73,
                                       0x0E, 0x51, 0xA4);
constexpr Guid DictionaryId = Guid::Make(0x5A3D6B12, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20, 0x6C, 0x73,
                                         0x0E, 0x51, 0xA4);
constexpr Guid RegistryId = Guid::Make(0x5A3D6B13, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20, 0x6C, 0x73,
                                       0x0E, 0x51, 0xA4);
constexpr Guid StreamId = Guid::Make(0x5A3D6B14, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20, 0x6C, 0x73,
                                     0x0E, 0x51, 0xA4);

// Asked of a source or target by QueryInterface, to find the host's own
// FileSource behind it.
constexpr Guid IID_HostFileSource = Guid::Make(0x5A3D6B20, 0x41C2, 0x4E7A, 0x9B, 0x11, 0x20,
                                               0x6C, 0x73, 0x0E, 0x51, 0xA4);

}  // namespace zel::host
