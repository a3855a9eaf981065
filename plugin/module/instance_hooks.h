#pragma once

#include <zel/call_convention.h>
#include "instance_record.h"
#include <zel/result_codes.h>

namespace zel {

// Clears the description and the saved data fields of a new instance.
Result ZEL_CALL InitInstance(InstanceRecord* instance);
// The instance owns nothing: interface objects hold it, never the reverse.
Result ZEL_CALL TermInstance(InstanceRecord* instance);

}  // namespace zel
