#pragma once

namespace zel::tool {

// This process's id, which names the tool's temporary files apart from
// another run's.
long ProcessId();

}  // namespace zel::tool
