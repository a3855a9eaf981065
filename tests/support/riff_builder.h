#pragma once

#include "platform/riff/riff_builder.h"

namespace zel::testing {

using riff::CanonicalFile;
using riff::RiffBuilder;

}  // namespace zel::testing
