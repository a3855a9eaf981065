#include "probe/instances.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <map>
#include <mutex>
#include <vector>

#include "probe/call_guard.h"
#include "probe/host_proxies.h"
#include "probe/proxy.h"
#include "probe/real_module.h"
#include <zel/identifiers.h>

namespace zel::probe {
namespace {

struct ClassHooks {
  ZelGuid classId;
  bool anyClass;  // asked with no class id
  uint32_t size;
  ZelInitInstanceHook init;
  ZelTermInstanceHook term;
  uint32_t generation;  // of the module load they came from
};

struct Shadow {
  ZelInstanceHeader* host;
  ZelInstanceHeader* record;
  const ClassHooks* hooks;
  const ZelUnknownVtbl* operations;  // the host's, kept: its record may be freed
  bool terminated = false;
  // Terminated with objects alive: the host's record is no longer touched.
  bool orphaned = false;
  uint32_t references = 0;  // the module's objects' references on the instance
};

struct Instances {
  // Recursive because ShadowOf calls FindShadow while it holds the lock.
  std::recursive_mutex lock;
  std::vector<ClassHooks> classes;
  // Holds only the newest shadow for a host address, while byShadow keeps the replaced ones too.
  std::map<const void*, Shadow*> byHost;
  std::map<const void*, Shadow*> byShadow;
  // Records begun on a header the host had not written: the module works on
  // them past the probe, unchecked, as the breach of the header said.
  std::map<const void*, bool> unchecked;  // whether terminated
};

Instances* instances = nullptr;

Instances& TheInstances() {
  if (instances == nullptr) {
    instances = new Instances;
    // Four matches kClasses, so push_back never moves the entries that shadows point to.
    instances->classes.reserve(4);  // hooks are kept by address
  }
  return *instances;
}

Shadow* FindShadow(const void* record) {
  Instances& all = TheInstances();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  auto found = all.byShadow.find(record);
  return found == all.byShadow.end() ? nullptr : found->second;
}

// The real hooks of a class, asked again of a module loaded again since.
const ClassHooks* HooksOf(size_t index) {
  Instances& all = TheInstances();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  ClassHooks& hooks = all.classes.at(index);
  const RealModule* real = Real();
  // Hooks taken at generation 1 are fetched again once RealGeneration() says 2, because the old
  // addresses belong to the earlier load.
  if (real != nullptr && hooks.generation != RealGeneration()) {
    uint32_t size = 0;
    ZelInitInstanceHook init = nullptr;
    ZelTermInstanceHook term = nullptr;
    if (real->ClassForm(hooks.anyClass ? nullptr : &hooks.classId, &size, &init, &term) == 0 &&
        init != nullptr && term != nullptr) {
      hooks.size = size;
      hooks.init = init;
      hooks.term = term;
    }
    // Set whatever the answer, so the module is asked once per load.
    hooks.generation = RealGeneration();
  }
  return &hooks;
}

// The operations of a shadow: the host's instance operations on its own record.
ZelResult ZEL_CALL ShadowQuery(ZelUnknown* self, const ZelGuid* id, void** object) {
  Shadow* shadow = FindShadow(self);
  if (shadow == nullptr || shadow->orphaned) {
    if (object != nullptr) *object = nullptr;
    return ErrNoInterface;
  }
  if (Tracing()) Trace("Instance.QueryInterface(" + GuidText(*static_cast<const Guid*>(id)) + ")");
  Result r;
  {
    IntoHost call(Nesting::InstanceQuery, nullptr, CallName{"Instance", 0, "QueryInterface"});
    r = shadow->operations->QueryInterface(reinterpret_cast<ZelUnknown*>(shadow->host), id, object);
  }
  if (r == 0 && object != nullptr)
    *object = Cross(*object, KindOf(*static_cast<const Guid*>(id), Toward::Module),
                    Handover::Reference, Toward::Module);
  return r;
}

uint32_t ZEL_CALL ShadowAddRef(ZelUnknown* self) {
  Shadow* shadow = FindShadow(self);
  if (shadow == nullptr) return 0;
  ++shadow->references;
  if (shadow->orphaned) return shadow->references;
  IntoHost call(Nesting::None, nullptr, CallName{"Instance", 0, "AddRef"});
  return shadow->operations->AddRef(reinterpret_cast<ZelUnknown*>(shadow->host));
}

uint32_t ZEL_CALL ShadowRelease(ZelUnknown* self) {
  Shadow* shadow = FindShadow(self);
  if (shadow == nullptr) return 0;
  if (shadow->references > 0) --shadow->references;
  if (shadow->orphaned) return shadow->references;
  IntoHost call(Nesting::None, nullptr, CallName{"Instance", 0, "Release"});
  return shadow->operations->Release(reinterpret_cast<ZelUnknown*>(shadow->host));
}

const ZelUnknownVtbl kShadowOperations = {ShadowQuery, ShadowAddRef, ShadowRelease};

const char kHookCall = 0;

template <size_t N>
ZelResult ZEL_CALL InitHook(ZelInstanceHeader* instance) {
  IntoModule call(&kHookCall, CallName{nullptr, 0, "InitInstance"});
  Instances& all = TheInstances();
  const ClassHooks* hooks = HooksOf(N);
  if (instance == nullptr || instance->Operations == nullptr || instance->Callback == nullptr ||
      instance->Allocator == nullptr) {
    Breach(rules::kInstanceHeader, "InitInstance on a record whose header lacks " +
                                       std::string(instance == nullptr ? "everything"
                                                   : instance->Operations == nullptr ? "word 0, the operations"
                                                   : instance->Callback == nullptr ? "word 2, the HostCallback"
                                                                                   : "word 3, the HostAllocator"));
    if (instance != nullptr) {
      std::lock_guard<std::recursive_mutex> hold(all.lock);
      all.unchecked[instance] = false;
    }
    return hooks->init(instance);
  }
  auto* shadow = new Shadow{instance, nullptr, hooks, instance->Operations};
  shadow->record = static_cast<ZelInstanceHeader*>(std::calloc(1, hooks->size));
  if (shadow->record == nullptr) {
    delete shadow;
    return hooks->init(instance);
  }
  std::memcpy(shadow->record, instance, hooks->size);
  shadow->record->Operations = &kShadowOperations;
  shadow->record->Callback = reinterpret_cast<ZelHostCallback*>(
      PinnedCallback(reinterpret_cast<HostCallback*>(instance->Callback)));
  shadow->record->Allocator = reinterpret_cast<ZelHostAllocator*>(
      PinnedAllocator(reinterpret_cast<HostAllocator*>(instance->Allocator)));
  {
    std::lock_guard<std::recursive_mutex> hold(all.lock);
    if (auto old = all.byHost.find(instance); old != all.byHost.end()) old->second->terminated = true;
    all.byHost[instance] = shadow;
    all.byShadow[shadow->record] = shadow;
    all.unchecked.erase(instance);  // begun again, on a written header
  }
  if (Tracing()) Trace("> InitInstance()");
  const Result r = hooks->init(shadow->record);
  SyncRecords();
  return r;
}

template <size_t N>
ZelResult ZEL_CALL TermHook(ZelInstanceHeader* instance) {
  IntoModule call(&kHookCall, CallName{nullptr, 0, "TermInstance"});
  Instances& all = TheInstances();
  const ClassHooks* hooks = HooksOf(N);
  Shadow* shadow = nullptr;
  {
    std::lock_guard<std::recursive_mutex> hold(all.lock);
    if (auto found = all.byHost.find(instance); found != all.byHost.end()) shadow = found->second;
  }
  if (Tracing()) Trace("> TermInstance()");
  if (shadow == nullptr) {
    std::lock_guard<std::recursive_mutex> hold(all.lock);
    if (auto found = all.unchecked.find(instance); found != all.unchecked.end()) found->second = true;
  }
  if (shadow == nullptr) return hooks->term(instance);
  if (shadow->terminated) Breach(rules::kTermLast, "TermInstance on an instance already terminated");
  if (!shadow->terminated && shadow->references > 0) {
    // Said at once, before the module goes on: the host may free the record
    // and crash next. Its record is not touched again.
    const std::string breach = "TermInstance while the instance's objects hold " +
                               std::to_string(shadow->references) + " reference" +
                               (shadow->references == 1 ? "" : "s") + " on it" + HeldByHost();
    Breach(rules::kObjectsAlive, breach);
    AliveAtTerm(breach);
    WriteReport();
    shadow->orphaned = true;
  }
  const Result r = hooks->term(shadow->record);
  SyncRecords();
  shadow->terminated = true;
  return r;
}

constexpr size_t kClasses = 4;
const ZelInitInstanceHook kInitHooks[kClasses] = {InitHook<0>, InitHook<1>, InitHook<2>, InitHook<3>};
const ZelTermInstanceHook kTermHooks[kClasses] = {TermHook<0>, TermHook<1>, TermHook<2>, TermHook<3>};

}  // namespace

// Takes the module's hooks in init and term and puts the probe's in their place; on false both
// stay as they were.
bool ReplaceHooks(const ZelGuid* classId, uint32_t instanceSize, ZelInitInstanceHook* init,
                  ZelTermInstanceHook* term) {
  if (init == nullptr || term == nullptr || *init == nullptr || *term == nullptr) return false;
  Instances& all = TheInstances();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  // A null pointer and an explicit ZelNullId store the same id; anyClass keeps them apart.
  const ZelGuid id = classId != nullptr ? *classId : ZelNullId;
  const uint32_t generation = RealGeneration();
  // Within one generation a slot also needs the same init hook to match, so one id with two init
  // hooks takes two slots. After a reload the init address is ignored.
  size_t index = 0;
  // A class asked again of a module loaded again keeps its place.
  while (index < all.classes.size() &&
         !(ZelGuidEqual(&all.classes[index].classId, &id) &&
           all.classes[index].anyClass == (classId == nullptr) &&
           (all.classes[index].init == *init || all.classes[index].generation != generation)))
    ++index;
  if (index == all.classes.size()) {
    // A fifth class finds no slot and keeps the module's own hooks.
    if (index == kClasses) return false;
    all.classes.push_back(ClassHooks{id, classId == nullptr, instanceSize, *init, *term, generation});
  } else {
    all.classes[index] = ClassHooks{id, classId == nullptr, instanceSize, *init, *term, generation};
  }
  *init = kInitHooks[index];
  *term = kTermHooks[index];
  return true;
}

ZelInstanceHeader* ShadowOf(ZelInstanceHeader* instance, const char* call) {
  Instances& all = TheInstances();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  auto found = all.byHost.find(instance);
  if (found == all.byHost.end()) {
    if (FindShadow(instance) != nullptr) return instance;  // the module asking for itself
    if (auto ended = all.unchecked.find(instance); ended != all.unchecked.end()) {
      if (ended->second)
        Breach(rules::kTermLast, std::string(call) + " on an instance after its TermInstance");
      return nullptr;
    }
    Breach(rules::kInitFirst, std::string(call) + " on an instance InitInstance was not called on");
    return nullptr;
  }
  if (found->second->terminated)
    Breach(rules::kTermLast, std::string(call) + " on an instance after its TermInstance");
  return found->second->record;
}

void SyncRecords() {
  Instances& all = TheInstances();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  for (auto& [host, shadow] : all.byHost) {
    if (shadow->terminated) continue;
    // The header is left out, or the host's record would end up with the probe's operations,
    // callback and allocator. With a 32-byte header and a size of 100, bytes 32 to 99 are copied.
    std::memcpy(reinterpret_cast<uint8_t*>(shadow->host) + sizeof(ZelInstanceHeader),
                reinterpret_cast<const uint8_t*>(shadow->record) + sizeof(ZelInstanceHeader),
                shadow->hooks->size - sizeof(ZelInstanceHeader));
  }
}

bool InstancesAlive() {
  Instances& all = TheInstances();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  for (auto& [host, terminated] : all.unchecked)
    if (!terminated) return true;
  // An instance whose init failed still counts until it is terminated.
  for (auto& [host, shadow] : all.byHost)
    if (!shadow->terminated) return true;
  return false;
}

void* ToShadow(void* pointer) {
  Instances& all = TheInstances();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  const auto* at = static_cast<const uint8_t*>(pointer);
  for (auto& [host, shadow] : all.byHost) {
    const auto* start = reinterpret_cast<const uint8_t*>(shadow->host);
    // Only the body is translated. For a host record at 1000 with a 32-byte header and a size of
    // 100, 1040 becomes record + 40, while 1010 and 1100 come back unchanged.
    if (!shadow->terminated && at >= start + sizeof(ZelInstanceHeader) &&
        at < start + shadow->hooks->size)
      return reinterpret_cast<uint8_t*>(shadow->record) + (at - start);
  }
  return pointer;
}

void FreeShadows() {
  Instances& all = TheInstances();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  // Walks byShadow because byHost has lost the shadows replaced by a second InitInstance.
  for (auto& [record, shadow] : all.byShadow) {
    std::free(shadow->record);
    delete shadow;
  }
  all.byShadow.clear();
  all.byHost.clear();
  all.unchecked.clear();
  delete instances;
  instances = nullptr;
}

}  // namespace zel::probe
