#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "probe/call_guard.h"
#include "probe/report.h"
#include "probe/rules.h"
#include "probe/text.h"
#include <zel/guid.h>
#include <zel/result_codes.h>
#include <zel/unknown.h>

namespace zel::probe {

// Which side an object is handed to: a proxy toward the module wraps a host
// object, one toward the host wraps a module object.
enum class Toward { Module, Host };
// Whether a crossing hands over a reference (an out-parameter) or lends the
// object for the length of one call (an argument).
enum class Handover { Reference, Lent };

// What the probe wraps, by the interface an object crosses as.
enum class Kind {
  Unknown, Callback, Allocator, Registry, Dictionary, DictionaryService, FileService,
  FormatService, HostStream, FileStream, ModuleInfo, HandleService, HandleStreamService, Decoder,
  HostReceptor, HostStreamReceptor,
  Registration, FormatIdentity, Reader, SoundStream, Writer, ModuleReceptor, Shutdown,
  Raw  // not wrapped
};
Kind KindOf(const Guid& interfaceId, Toward toward);

// What every proxy holds: the wrapped object, the references held through
// this proxy, and whether its last reference is gone. A proxy that is gone
// stays in memory, so a late call on it is reported instead of reaching
// freed memory.
class ProxyCore {
 public:
  ProxyCore(const char* kind, void* inner, Toward toward);
  virtual ~ProxyCore() = default;
  virtual void* Outer() = 0;

  std::string Name() const;
  // The side that calls through this proxy, and its rules.
  const Rule& BelowZeroRule() const;
  const Rule& AfterReleaseRule() const;

  const char* kind;
  void* inner;
  Toward toward;
  uint32_t count = 0;
  int lent = 0;
  bool dead = false;
  bool pinned = false;  // the instance header's objects: never counted, never gone
  // The breach of a TermInstance that came while the host held this object:
  // taken back for a leak when the object is never released.
  std::shared_ptr<const std::string> aliveAtTerm;
  uint32_t number = 0;
};

// A new or the live proxy for an object crossing toward a side, or the
// object itself when it goes back to its own side (unwrapped) or is of no
// kind the probe wraps. A reference handed over moves onto or off the proxy.
void* Cross(void* object, Kind kind, Handover handover, Toward toward);
// The proxy behind a pointer the probe handed out, or null.
ProxyCore* FindProxy(const void* outer);
// Forgets a proxy whose last reference went.
void Retire(ProxyCore* proxy);
// Makes the proxy of a kind (implemented with the proxies).
ProxyCore* MakeProxy(Kind kind, void* inner, Toward toward);
void RegisterProxy(ProxyCore* proxy);
// Whether the host holds (or is lent) a module object through a proxy.
bool ModuleObjectsHeld();
// ", held by the host: SoundReader#1 (1 reference)" for the module objects the
// host still holds, or empty.
std::string HeldByHost();
// Ties the module objects the host holds to the breach of a TermInstance.
void AliveAtTerm(const std::string& breach);
// At the end: every proxy that still holds references is a breach, except
// that while the host still holds a module object, what the module holds may
// be held by that object: it is noted under the host's breach instead.
void CheckReferencesAtEnd();
// ", the result 1 is a status" when a host answers neither 0 nor a failure,
// which is then reported.
Result HostAnswer(const ProxyCore& proxy, const char* operation, Result r);
// At the probe's unload, when nothing can call a proxy any more.
void FreeProxies();

// An object lent to the other side for one call; its proxy goes when the
// call ends without the callee having kept a reference.
class Lend {
 public:
  Lend(void* object, Kind kind, Toward toward);
  ~Lend();
  Lend(const Lend&) = delete;
  Lend& operator=(const Lend&) = delete;
  template <class T>
  T* As() const { return static_cast<T*>(object_); }

 private:
  void* object_;
  ProxyCore* proxy_ = nullptr;
};

// One call through a proxy: the guard of one call at a time, the trace line,
// and the check that the object is still alive.
class Call {
 public:
  Call(ProxyCore& proxy, const char* operation, const std::string& arguments,
       Nesting nesting = Nesting::None, const void* handedOver = nullptr);
  bool Dead() const { return dead_; }
  std::string Text() const;

 private:
  ProxyCore& proxy_;
  const char* operation_;
  std::string arguments_;
  bool dead_ = false;
  std::optional<IntoModule> intoModule_;
  std::optional<IntoHost> intoHost_;
};

// Arguments are formatted only when they are traced.
#define ZEL_PROBE_ARGS(expression) (::zel::probe::Tracing() ? (expression) : std::string())

// The three common operations, for a proxy of interface I.
template <class I>
class Proxy : public I, public ProxyCore {
 public:
  Proxy(const char* kind, void* inner, Toward toward) : ProxyCore(kind, inner, toward) {}
  void* Outer() override { return static_cast<I*>(this); }
  I* In() const { return static_cast<I*>(inner); }

  Result ZEL_CALL QueryInterface(const Guid& id, void** object) override {
    Call call(*this, "QueryInterface", ZEL_PROBE_ARGS(GuidText(id)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = In()->QueryInterface(id, object);
    if (r == 0 && object != nullptr && *object != nullptr)
      *object = Cross(*object, KindOf(id, toward), Handover::Reference, toward);
    return r;
  }
  uint32_t ZEL_CALL AddRef() override { return AddRefThrough(); }
  uint32_t ZEL_CALL Release() override { return ReleaseThrough(); }

 protected:
  uint32_t AddRefThrough() {
    if (Tracing()) Trace(Name() + ".AddRef()");
    if (dead) {
      Breach(AfterReleaseRule(), Name() + ".AddRef() after its last Release");
      return 0;
    }
    ++count;
    return In()->AddRef();
  }
  uint32_t ReleaseThrough() {
    if (Tracing()) Trace(Name() + ".Release()");
    if (dead || count == 0) {
      Breach(BelowZeroRule(), Name() + ".Release() with no reference held on it");
      return 0;
    }
    --count;
    BeforeLastRelease();
    const uint32_t n = In()->Release();
    if (count == 0 && lent == 0 && !pinned) Retire(this);
    return n;
  }
  // A reader checks here that no delivery is left hanging.
  virtual void BeforeLastRelease() {}
};

}  // namespace zel::probe
