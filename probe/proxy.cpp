/*
 * Keeps the book of all proxies and moves objects across the line between host and module. Cross
 * is the centre: it unwraps a proxy going home, reuses a known one or makes and registers a new
 * one, and counts handed-over references; Lend does this for the length of one call, and Call
 * guards a single operation. Retire only marks a proxy dead, and FreeProxies deletes them all. The
 * end checks read the counts from the same book, so they have to run before FreeProxies.
 */
#include "probe/proxy.h"

#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "probe/host_proxies.h"
#include "probe/module_proxies.h"
#include <zel/identifiers.h>

namespace zel::probe {
namespace {

struct Proxies {
  // Recursive because Cross holds it while it calls FindProxy, RegisterProxy and Retire, which
  // lock it again.
  std::recursive_mutex lock;
  std::unordered_map<const void*, ProxyCore*> byOuter;                 // every proxy, gone or not
  std::map<std::pair<const void*, Toward>, ProxyCore*> live;          // by the object it wraps
  std::map<std::string, uint32_t> numbers;                             // per kind, as #n
  std::map<std::pair<std::string, const void*>, uint32_t> named;       // an object keeps its number
  std::vector<ProxyCore*> all;
  // Proxies made to lend an object for a call, by the object, side and kind:
  // lent again (a receptor at every Push), the object comes under the same
  // pointer, as the module would see it without the probe.
  std::map<std::tuple<const void*, Toward, Kind>, ProxyCore*> lentBefore;
};

Proxies* proxies = nullptr;

Proxies& TheProxies() {
  if (proxies == nullptr) proxies = new Proxies;
  return *proxies;
}

}  // namespace

ProxyCore* MakeProxy(Kind kind, void* inner, Toward toward) {
  return toward == Toward::Module ? MakeHostProxy(kind, inner) : MakeModuleProxy(kind, inner);
}

// The side has to be known first: IID_SoundReceptor is a HostReceptor toward the module and a
// ModuleReceptor toward the host. An id not listed for its side gives Raw, and the object crosses
// unwrapped.
Kind KindOf(const Guid& id, Toward toward) {
  if (toward == Toward::Module) {
    if (id == IID_HostModuleInfo) return Kind::ModuleInfo;
    if (id == IID_HandleService) return Kind::HandleService;
    if (id == IID_DictionaryService) return Kind::DictionaryService;
    if (id == IID_FileService) return Kind::FileService;
    if (id == IID_FormatService) return Kind::FormatService;
    if (id == IID_HandleStreamService) return Kind::HandleStreamService;
    if (id == IID_SoundStreamFilter) return Kind::Decoder;
    if (id == IID_SoundReceptor) return Kind::HostReceptor;
    if (id == IID_SoundStreamReceptor) return Kind::HostStreamReceptor;
    return Kind::Raw;
  }
  if (id == IID_ClassRegistration) return Kind::Registration;
  if (id == IID_FormatIdentity) return Kind::FormatIdentity;
  if (id == IID_SoundReader) return Kind::Reader;
  if (id == IID_SoundStream) return Kind::SoundStream;
  if (id == IID_SoundWriter) return Kind::Writer;
  if (id == IID_SoundReceptor) return Kind::ModuleReceptor;
  if (id == IID_ModuleShutdown) return Kind::Shutdown;
  return Kind::Raw;
}

ProxyCore::ProxyCore(const char* k, void* object, Toward t) : kind(k), inner(object), toward(t) {}

std::string ProxyCore::Name() const { return std::string(kind) + "#" + Number(number); }

const Rule& ProxyCore::BelowZeroRule() const {
  return toward == Toward::Host ? rules::kBelowZero : rules::kModuleBelowZero;
}

const Rule& ProxyCore::AfterReleaseRule() const {
  return toward == Toward::Host ? rules::kAfterRelease : rules::kModuleAfterRelease;
}

void RegisterProxy(ProxyCore* proxy) {
  Proxies& book = TheProxies();
  std::lock_guard<std::recursive_mutex> hold(book.lock);
  // An object lent again (a receptor at every Push) keeps its number, so a
  // breach it repeats counts as a repeat.
  uint32_t& number = book.named[{proxy->kind, proxy->inner}];
  // A missing entry is created as 0, so 0 means not numbered yet and numbering starts at 1. Two
  // readers become #1 and #2, and the first registered again is still #1.
  if (number == 0) number = ++book.numbers[proxy->kind];
  proxy->number = number;
  book.byOuter[proxy->Outer()] = proxy;
  book.live[{proxy->inner, proxy->toward}] = proxy;
  book.all.push_back(proxy);
}

ProxyCore* FindProxy(const void* outer) {
  if (outer == nullptr) return nullptr;
  Proxies& book = TheProxies();
  std::lock_guard<std::recursive_mutex> hold(book.lock);
  auto found = book.byOuter.find(outer);
  return found == book.byOuter.end() ? nullptr : found->second;
}

void Retire(ProxyCore* proxy) {
  Proxies& book = TheProxies();
  std::lock_guard<std::recursive_mutex> hold(book.lock);
  if (proxy->dead) return;
  proxy->dead = true;
  auto found = book.live.find({proxy->inner, proxy->toward});
  if (found != book.live.end() && found->second == proxy) book.live.erase(found);
}

void* Cross(void* object, Kind kind, Handover handover, Toward toward) {
  if (object == nullptr) return nullptr;
  Proxies& book = TheProxies();
  std::lock_guard<std::recursive_mutex> hold(book.lock);
  if (ProxyCore* proxy = FindProxy(object)) {
    if (proxy->toward == toward) return object;
    // Back to its own side: the object itself, and the reference leaves the proxy.
    if (handover == Handover::Reference && proxy->count > 0) {
      // With count 1, nothing lent and no pin, the count drops to 0 and the proxy retires. The
      // object's own count is not touched, because the reference travels on with the bare pointer.
      --proxy->count;
      if (proxy->count == 0 && proxy->lent == 0 && !proxy->pinned) Retire(proxy);
    }
    return proxy->inner;
  }
  if (kind == Kind::Raw) return object;
  ProxyCore* proxy = nullptr;
  auto found = book.live.find({object, toward});
  // Found by object and side alone: while a proxy is live, a crossing under another kind still
  // gets that one.
  if (found != book.live.end()) {
    proxy = found->second;
  } else if (auto before = book.lentBefore.find({object, toward, kind});
             handover == Handover::Lent && before != book.lentBefore.end()) {
    proxy = before->second;
    // A revived proxy keeps its pointer and number. Only a lend revives; a reference handed over
    // makes a new proxy when none is live.
    proxy->dead = false;
    book.live[{object, toward}] = proxy;
  } else {
    proxy = MakeProxy(kind, object, toward);
    if (proxy == nullptr) return object;
    RegisterProxy(proxy);
    if (handover == Handover::Lent) book.lentBefore[{object, toward, kind}] = proxy;
  }
  // A lend leaves count alone; Lend tracks it in lent, so a borrowed object does not look like a
  // held reference.
  if (handover == Handover::Reference) ++proxy->count;
  return proxy->Outer();
}

Lend::Lend(void* object, Kind kind, Toward toward)
    : object_(Cross(object, kind, Handover::Lent, toward)) {
  // The same pointer means no proxy was put in its place. After an unwrap the pointer differs, but
  // FindProxy finds no proxy for the bare object, so proxy_ stays null and the destructor does
  // nothing.
  if (object_ != object) {
    proxy_ = FindProxy(object_);
    if (proxy_ != nullptr) ++proxy_->lent;
  }
}

Lend::~Lend() {
  if (proxy_ == nullptr) return;
  Proxies& book = TheProxies();
  std::lock_guard<std::recursive_mutex> hold(book.lock);
  // If the callee took no reference, lent goes from 1 to 0 with count 0 and the proxy retires.
  // After an AddRef count is 1, and the proxy lives until its Release.
  if (--proxy_->lent == 0 && proxy_->count == 0 && !proxy_->pinned) Retire(proxy_);
}

Call::Call(ProxyCore& proxy, const char* operation, const std::string& arguments,
           Nesting nesting, const void* handedOver)
    : proxy_(proxy), operation_(operation), arguments_(arguments) {
  // A proxy toward the host is called by the host, so the call enters the module, and the other
  // way round. The guard chosen lives as long as the Call, which must therefore span the forwarded
  // call.
  if (proxy.toward == Toward::Host) {
    intoModule_.emplace(proxy.Outer(), CallName{proxy.kind, proxy.number, operation});
  } else {
    intoHost_.emplace(nesting, handedOver, CallName{proxy.kind, proxy.number, operation});
  }
  if (Tracing()) Trace((proxy.toward == Toward::Host ? "> " : "") + Text());
  if (proxy.dead) {
    dead_ = true;
    Breach(proxy.AfterReleaseRule(), Text() + " after the last Release of " + proxy.Name());
  }
}

std::string Call::Text() const {
  // Arguments wrapped in ZEL_PROBE_ARGS are empty unless tracing is on, so a breach may read
  // SoundStream.Read() without its count.
  return std::string(proxy_.kind) + "." + operation_ + "(" + arguments_ + ")";
}

void FreeProxies() {
  if (proxies == nullptr) return;
  for (ProxyCore* proxy : proxies->all) delete proxy;
  delete proxies;
  proxies = nullptr;
}

bool ModuleObjectsHeld() {
  Proxies& all = TheProxies();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  // The test leaves out count, so an object merely lent to the host counts as held here, unlike in
  // HeldByHost.
  for (ProxyCore* proxy : all.all)
    if (proxy->toward == Toward::Host && !proxy->dead && !proxy->pinned) return true;
  return false;
}

namespace {

std::string References(uint32_t count) {
  return Number(count) + (count == 1 ? " reference" : " references");
}

}  // namespace

std::string HeldByHost() {
  Proxies& all = TheProxies();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  std::string held;
  for (ProxyCore* proxy : all.all) {
    if (proxy->toward != Toward::Host || proxy->dead || proxy->pinned || proxy->count == 0) continue;
    held += (held.empty() ? ", held by the host: " : ", ") + proxy->Name() + " (" +
            References(proxy->count) + ")";
  }
  return held;
}

void AliveAtTerm(const std::string& breach) {
  Proxies& all = TheProxies();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  auto text = std::make_shared<const std::string>(breach);
  for (ProxyCore* proxy : all.all)
    if (proxy->toward == Toward::Host && !proxy->dead && !proxy->pinned && proxy->count > 0)
      proxy->aliveAtTerm = text;
}

void CheckReferencesAtEnd() {
  Proxies& all = TheProxies();
  std::lock_guard<std::recursive_mutex> hold(all.lock);
  // Both lists are filled before the module is judged, since a host-held proxy may come later in
  // the book than the module-held one it accounts for.
  std::string hostHeld, moduleHeld;
  for (ProxyCore* proxy : all.all) {
    if (proxy->dead || proxy->pinned || proxy->count == 0) continue;
    if (proxy->toward == Toward::Host) {
      hostHeld += (hostHeld.empty() ? "" : ", ") + proxy->Name();
      // A TermInstance while it was alive is this leak, seen early.
      if (proxy->aliveAtTerm) Withdraw(rules::kObjectsAlive, *proxy->aliveAtTerm);
      Breach(rules::kReleasedByEnd, proxy->Name() + ": " + References(proxy->count) +
                                        " never released");
    } else {
      moduleHeld += (moduleHeld.empty() ? "" : ", ") + proxy->Name() + " (" +
                    References(proxy->count) + ")";
    }
  }
  if (moduleHeld.empty()) return;
  if (hostHeld.empty()) {
    for (ProxyCore* proxy : all.all)
      if (!proxy->dead && !proxy->pinned && proxy->count > 0 && proxy->toward == Toward::Module)
        Breach(rules::kModuleReleasedByEnd, proxy->Name() + ": " + References(proxy->count) +
                                                " never released");
    return;
  }
  Note("the module still holds " + moduleHeld + ": held by what the host never released (" +
       hostHeld + "), so not the module's breach");
}

Result HostAnswer(const ProxyCore& proxy, const char* operation, Result r) {
  // The value 1 is nonzero with the top bit clear and is reported; 0x80000001 has the top bit set
  // and passes as a failure. Either way r goes back unchanged.
  if (r != 0 && (r & 0x80000000u) == 0)
    Breach(rules::kResultCodes,
           proxy.Name() + "." + operation + "() -> " + ResultText(r) +
               ": a status, neither 0 nor a failure; a module that tests against 0 takes it for "
               "a failure and answers it on, with the sound lost");
  return r;
}

}  // namespace zel::probe
