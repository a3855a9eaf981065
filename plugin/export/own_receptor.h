#pragma once

namespace zel {

// Whether a receptor is the class's own, which lends no buffer by design:
// a reader goes on pushing into it without reading, where a host receptor
// that lends no room would stand a delivery still.
bool IsOwnReceptor(const void* receptor);

}  // namespace zel
