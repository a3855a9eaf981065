#pragma once

#include "instance_record.h"
#include <zel/result_codes.h>

namespace zel {

// One per interface of the class: a new object on the instance in *object,
// or null and the reason.
using CreationRoutine = Result (*)(InstanceRecord* instance, void** object);

Result CreateClassRegistration(InstanceRecord* instance, void** object);
Result CreateFormatIdentity(InstanceRecord* instance, void** object);
Result CreateSoundReader(InstanceRecord* instance, void** object);
Result CreateSoundStream(InstanceRecord* instance, void** object);
Result CreateSoundWriter(InstanceRecord* instance, void** object);
Result CreateSoundReceptor(InstanceRecord* instance, void** object);
Result CreateModuleShutdown(InstanceRecord* instance, void** object);

}  // namespace zel
