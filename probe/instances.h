#pragma once

#include <cstdint>

#include <zel/entry_points.h>

namespace zel::probe {

// The module never sees the host's instance record: it gets a record of the
// probe's (a shadow) whose header holds the probe's proxies of the host's
// operations, callback and allocator, and whose body starts as a copy of the
// host's. A shadow lives until the probe goes, so a late call finds it.
//
// The hooks DllGetClassForm reports in place of the module's; the module's
// own are kept for each class in the order they were asked.
bool ReplaceHooks(const ZelGuid* classId, uint32_t instanceSize, ZelInitInstanceHook* init,
                  ZelTermInstanceHook* term);
// The shadow of a host record, or null: with the breach reported when the
// record was never initialised, without one when it was begun on an
// unwritten header (the module then works on the host's record, unchecked).
// A terminated record is reported, and its shadow answered.
ZelInstanceHeader* ShadowOf(ZelInstanceHeader* instance, const char* call);
void FreeShadows();
// Whether an instance was begun and not yet terminated.
bool InstancesAlive();
// The module's part of each live instance, copied into the host's record, so
// a host that looks into its record sees what it would see without the probe.
void SyncRecords();
// A pointer into a host record, moved to the same place in its shadow.
void* ToShadow(void* pointer);

}  // namespace zel::probe
