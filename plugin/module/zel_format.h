#pragma once

#include <zel/identifiers.h>

#include <cstdint>

namespace zel {

// What the registration announces about the format and the reader relies on:
// the name the format is registered and looked up by, and the receptor kinds
// a reader delivers to, by index.
constexpr const char* kZelFormatName = "kTavCfFormat_ZEL";
constexpr Guid kReceptorKinds[] = {IID_SoundReceptor, IID_SoundStreamReceptor};
constexpr uint32_t kReceptorKindCount = sizeof kReceptorKinds / sizeof kReceptorKinds[0];

}  // namespace zel
