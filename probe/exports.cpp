// The five entry points of the probe: each forwards to the real module and
// checks both sides of the call.
#include <atomic>
#include <string>

#include "probe/call_guard.h"
#include "probe/host_proxies.h"
#include "probe/instances.h"
#include "probe/lent_copy.h"
#include "probe/module_proxies.h"
#include "probe/proxy.h"
#include "probe/real_module.h"
#include "probe/report.h"
#include <zel/call_convention.h>
#include <zel/entry_points.h>
#include <zel/identifiers.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace zel::probe {

namespace {

const char kExportCall = 0;
// Whether DllCanUnloadNow was asked since the last object was made.
std::atomic<bool> unloadAsked{true};
std::atomic<bool> ended{false};

// What stands for a module that could not be loaded.
constexpr Result kNoModule = ErrNoClass;

// processEnds: the process is ending (Windows tells it apart from an
// unload), so nothing was unloaded without asking.
void End(bool processEnds = false) {
  if (ended.exchange(true)) return;
  if (RealWasLoaded()) {
    if (!processEnds && !unloadAsked.load())
      Breach(rules::kCanUnloadAsked, "the probe was unloaded without DllCanUnloadNow asked since "
                                     "the last interface object was made");
    CheckReferencesAtEnd();
    CheckDeliveriesAtEnd();
  }
  EndReport();
}

}  // namespace
}  // namespace zel::probe

using namespace zel;
using namespace zel::probe;

extern "C" {

ZEL_EXPORT ZelResult ZEL_CALL DllGetClassInfo(ZelHostAllocator* allocator,
                                              ZelClassInfoRecord** records) {
  IntoModule call(&kExportCall, CallName{nullptr, 0, "DllGetClassInfo"});
  if (Tracing()) Trace("> DllGetClassInfo()");
  const RealModule* real = Real();
  if (real == nullptr) return kNoModule;
  Lend lent(allocator, Kind::Allocator, Toward::Module);
  const Result r = real->ClassInfo(lent.As<ZelHostAllocator>(), records);
  if (r == 0 && records != nullptr && *records == nullptr)
    Breach(rules::kModuleHandsOut, "DllGetClassInfo() -> Ok with no records");
  return r;
}

ZEL_EXPORT ZelResult ZEL_CALL DllGetClassForm(const ZelGuid* classId, uint32_t* instanceSize,
                                              ZelInitInstanceHook* init,
                                              ZelTermInstanceHook* term) {
  IntoModule call(&kExportCall, CallName{nullptr, 0, "DllGetClassForm"});
  if (Tracing()) Trace("> DllGetClassForm()");
  const RealModule* real = Real();
  if (real == nullptr) return kNoModule;
  const Result r = real->ClassForm(classId, instanceSize, init, term);
  if (r == 0 && instanceSize != nullptr && *instanceSize < sizeof(ZelInstanceHeader))
    Breach(rules::kModuleResults, "DllGetClassForm() -> Ok with an instance smaller than its header");
  else if (r == 0 && instanceSize != nullptr)
    ReplaceHooks(classId, *instanceSize, init, term);
  return r;
}

ZEL_EXPORT ZelResult ZEL_CALL DllGetInterface(ZelInstanceHeader* instance, const ZelGuid* classId,
                                              const ZelGuid* interfaceId, void** object) {
  IntoModule call(nullptr, CallName{nullptr, 0, "DllGetInterface"});
  if (Tracing() && interfaceId != nullptr)
    Trace("> DllGetInterface(" + GuidText(*static_cast<const Guid*>(interfaceId)) + ")");
  const RealModule* real = Real();
  if (real == nullptr) return kNoModule;
  ZelInstanceHeader* shadow = ShadowOf(instance, "DllGetInterface");
  const Result r = real->Interface(shadow != nullptr ? shadow : instance, classId, interfaceId,
                                      object);
  // On a record the probe does not know the module works on the host's
  // header itself, past the probe: what it makes is handed on as it is.
  if (r != 0 || object == nullptr || interfaceId == nullptr || shadow == nullptr) return r;
  if (*object == nullptr) {
    Breach(rules::kModuleHandsOut, "DllGetInterface(" +
                                       GuidText(*static_cast<const Guid*>(interfaceId)) +
                                       ") -> Ok with no object");
    return r;
  }
  unloadAsked = false;
  // An object made for the module itself (its QueryInterface through the
  // host) goes back to it unwrapped, by the probe's instance operations.
  *object = Cross(*object, KindOf(*static_cast<const Guid*>(interfaceId), Toward::Host),
                  Handover::Reference, Toward::Host);
  return r;
}

ZEL_EXPORT ZelResult ZEL_CALL DllCanUnloadNow(void) {
  IntoModule call(&kExportCall, CallName{nullptr, 0, "DllCanUnloadNow"});
  if (Tracing()) Trace("> DllCanUnloadNow()");
  const RealModule* real = Real();
  if (real == nullptr) return 0;
  const Result r = real->UnloadNow();
  unloadAsked = true;
  if (r != 0 && r != ErrInstancesAlive)
    Breach(rules::kModuleResults, "DllCanUnloadNow() -> " + ResultText(r) +
                                      ", neither 0 nor ErrInstancesAlive");
  WriteReport();
  // The module goes back when it could go and nothing of it is held: on
  // Windows the probe's own unload runs in DllMain, where no library may be
  // freed. A later call loads it again.
  if (r == 0 && OnlyCall() && !InstancesAlive() && !ModuleObjectsHeld()) UnloadReal();
  return r;
}

ZEL_EXPORT ZelResult ZEL_CALL DllGetClassObject(const ZelGuid* classId, const ZelGuid* interfaceId,
                                                void** object) {
  IntoModule call(&kExportCall, CallName{nullptr, 0, "DllGetClassObject"});
  if (Tracing()) Trace("> DllGetClassObject()");
  const RealModule* real = Real();
  if (real == nullptr) return kNoModule;
  const Result r = real->ClassObject(classId, interfaceId, object);
  if (r != ErrNoClass)
    Breach(rules::kModuleResults, "DllGetClassObject() -> " + ResultText(r) + ", not ErrNoClass");
  return r;
}

}  // extern "C"

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // A module not given back at DllCanUnloadNow stays to the process's end:
  // no library may be freed while DllMain runs. A detach with reserved set
  // is the process ending (ExitProcess, _Exit), not an unload.
  if (reason == DLL_PROCESS_DETACH) {
    End(reserved != nullptr);
    StopWatching();
  }
  return TRUE;
}
#else
// At the probe's unload, or the process's end when it is never unloaded.
__attribute__((destructor)) static void ProbeUnloads() {
  End();
  StopWatching();
  UnloadReal();
  FreeShadows();
  FreeReaders();
  FreeProxies();
  FreeCalls();
  FreeReport();
}
#endif
