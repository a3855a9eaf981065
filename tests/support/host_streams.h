#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/ref.h"
#include <zel/identifiers.h>

namespace zel::testing {

// A read stream on a source, opened as the reader opens it; empty (with a
// test failure) when the host refuses.
host::Ref<HostStream> OpenReadStream(host::Host& host, Unknown* source);

}  // namespace zel::testing
