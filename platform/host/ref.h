#pragma once

#include <zel/counted_ref.h>

namespace zel::host {

// The host holds its references the way the module does.
template <class T>
using Ref = zel::CountedRef<T>;

}  // namespace zel::host
