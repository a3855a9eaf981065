/*
 * Stands between the host and a module's objects: the classes here have the module's interfaces,
 * report each of their calls through Call, turn one on a released object into ErrNotSupported, and
 * forward the rest to the wrapped object. Host objects passed as arguments cross toward the module
 * for the length of the call, and objects that come back cross toward the host. Cross in
 * probe/proxy.cpp reaches MakeModuleProxy through MakeProxy and registers what it gets. Readers
 * are also listed apart, so CheckDeliveriesAtEnd has to run before FreeProxies deletes the proxies
 * in that list.
 */
#include "probe/module_proxies.h"

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "probe/guarded_buffer.h"
#include "probe/instances.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace zel::probe {
namespace {

class RegistrationProxy final : public Proxy<ClassRegistration> {
 public:
  explicit RegistrationProxy(void* inner) : Proxy("ClassRegistration", inner, Toward::Host) {}
  Result ZEL_CALL Register(ClassRegistry* registry, uint32_t context) override {
    Call call(*this, "Register", ZEL_PROBE_ARGS(Number(context)));
    // Call has already reported the breach by now. The wrapped object may be freed, so nothing may
    // touch In() on this path.
    if (call.Dead()) return ErrNotSupported;
    // The lend must outlive the forwarded call: its destructor runs after Register has returned
    // and retires the registry's proxy, unless the module took a reference or another lend is
    // still open.
    Lend lent(registry, Kind::Registry, Toward::Module);
    return In()->Register(lent.As<ClassRegistry>(), context);
  }
};

// Only the QueryInterface, AddRef and Release inherited from Proxy are intercepted. KindOf picks
// the proxy for the interface that comes back, so a reader asked for here reaches the host as a
// ReaderProxy.
class FormatIdentityProxy final : public Proxy<FormatIdentity> {
 public:
  explicit FormatIdentityProxy(void* inner) : Proxy("FormatIdentity", inner, Toward::Host) {}
};

// An out-parameter the module fills with a new reference for the host.
template <class T>
void HandOut(ProxyCore& proxy, const char* operation, Result r, T** object, Kind kind) {
  if (object == nullptr) return;
  if (r == 0 && *object == nullptr)
    Breach(rules::kModuleHandsOut,
           proxy.Name() + "." + operation + "() -> Ok with no object");
  // On a failure the host's pointer is left as the module wrote it. With Kind::Raw a module object
  // passes unwrapped, but a host object's proxy is still undone: a dictionary the module holds
  // with one reference goes out as the host's own pointer, and the proxy's count falls from 1 to
  // 0.
  if (r == 0) *object = static_cast<T*>(Cross(*object, kind, Handover::Reference, Toward::Host));
}

// Watches one delivery across calls. pending_ is set by a Push that answers ErrMoreData for
// IID_SoundReceptor; from then on the host is expected to Push again, release the reader or set a
// new source, and calls that go through Interrupting are reported as a breach.
class ReaderProxy final : public Proxy<SoundReader> {
 public:
  explicit ReaderProxy(void* inner) : Proxy("SoundReader", inner, Toward::Host) {}

  bool Pending() const { return pending_; }

  Result ZEL_CALL CountReceptorKinds(uint32_t* count) override {
    Call call(*this, "CountReceptorKinds", "");
    if (call.Dead()) return ErrNotSupported;
    // Runs before the forward, so the breach is recorded whatever the module answers, and after
    // the Dead test, so a late call on a released reader is reported just once.
    Interrupting("CountReceptorKinds");
    return In()->CountReceptorKinds(count);
  }
  Result ZEL_CALL GetReceptorKind(uint32_t index, Guid* kind) override {
    Call call(*this, "GetReceptorKind", ZEL_PROBE_ARGS(Number(index)));
    if (call.Dead()) return ErrNotSupported;
    Interrupting("GetReceptorKind");
    return In()->GetReceptorKind(index, kind);
  }
  Result ZEL_CALL SetSource(Unknown* source) override {
    Call call(*this, "SetSource", "");
    if (call.Dead()) return ErrNotSupported;
    // A new source ends the delivery: the next Push opens it.
    pending_ = false;
    Lend lent(source, Kind::Unknown, Toward::Module);
    return In()->SetSource(lent.As<Unknown>());
  }
  Result ZEL_CALL SetProperties(Dictionary* properties) override {
    Call call(*this, "SetProperties", "");
    if (call.Dead()) return ErrNotSupported;
    Interrupting("SetProperties");
    // The module may keep the dictionary past this call: an AddRef raises the proxy's count, and
    // the end of the lend then leaves the proxy live.
    Lend lent(properties, Kind::Dictionary, Toward::Module);
    return In()->SetProperties(lent.As<Dictionary>());
  }
  Result ZEL_CALL GetProperties(Dictionary** properties) override {
    Call call(*this, "GetProperties", "");
    if (call.Dead()) return ErrNotSupported;
    Interrupting("GetProperties");
    const Result r = In()->GetProperties(properties);
    HandOut(*this, "GetProperties", r, properties, Kind::Raw);
    return r;
  }
  Result ZEL_CALL GetDefaultProperties(Dictionary** properties) override {
    Call call(*this, "GetDefaultProperties", "");
    if (call.Dead()) return ErrNotSupported;
    Interrupting("GetDefaultProperties");
    const Result r = In()->GetDefaultProperties(properties);
    HandOut(*this, "GetDefaultProperties", r, properties, Kind::Raw);
    return r;
  }
  Result ZEL_CALL UnsupportedLookup(uint32_t value, uint32_t* out) override {
    Call call(*this, "UnsupportedLookup", "");
    if (call.Dead()) return ErrNotSupported;
    Interrupting("UnsupportedLookup");
    return In()->UnsupportedLookup(value, out);
  }
  Result ZEL_CALL IgnoredPair(uint32_t a, uint32_t b) override {
    Call call(*this, "IgnoredPair", "");
    if (call.Dead()) return ErrNotSupported;
    Interrupting("IgnoredPair");
    return In()->IgnoredPair(a, b);
  }
  Result ZEL_CALL UnsupportedGet(uint32_t* out) override {
    Call call(*this, "UnsupportedGet", "");
    if (call.Dead()) return ErrNotSupported;
    Interrupting("UnsupportedGet");
    return In()->UnsupportedGet(out);
  }
  Result ZEL_CALL UnsupportedGetFlagged(uint32_t value, uint8_t* flag, uint32_t* out) override {
    Call call(*this, "UnsupportedGetFlagged", "");
    if (call.Dead()) return ErrNotSupported;
    Interrupting("UnsupportedGetFlagged");
    return In()->UnsupportedGetFlagged(value, flag, out);
  }
  Result ZEL_CALL UnsupportedSet(uint32_t value) override {
    Call call(*this, "UnsupportedSet", "");
    if (call.Dead()) return ErrNotSupported;
    Interrupting("UnsupportedSet");
    return In()->UnsupportedSet(value);
  }
  Result ZEL_CALL Push(Unknown* receptor, const Guid& kind) override {
    Call call(*this, "Push", ZEL_PROBE_ARGS(GuidText(kind)));
    if (call.Dead()) return ErrNotSupported;
    const bool blocks = kind == IID_SoundReceptor;
    if (receptor != nullptr && (blocks || kind == IID_SoundStreamReceptor)) {
      // The module calls the receptor by the kind's slots: one of another
      // kind would be called where it has none.
      const Result answer = Answers(receptor, kind);
      if (answer != 0) {
        Breach(rules::kPushedAsKind, Name() + ".Push(" + GuidText(kind) +
                                         "): the receptor answers QueryInterface for that kind " +
                                         ResultText(answer) + "; refused with ErrNoInterface");
        // The module is not called, and pending_ keeps its value, so a delivery that waited before
        // this refusal still waits.
        return ErrNoInterface;
      }
    }
    // The proxy has to match the slots the module will call, so it is chosen by the kind argument.
    // Pushing the same receptor again under the same kind brings back the same proxy pointer,
    // which Cross keeps in lentBefore.
    Lend lent(receptor,
              blocks ? Kind::HostReceptor
                     : kind == IID_SoundStreamReceptor ? Kind::HostStreamReceptor : Kind::Unknown,
              Toward::Module);
    const Result r = In()->Push(lent.As<Unknown>(), kind);
    // Recomputed at each forwarded Push: ErrMoreData for a SoundReceptor gives true, and a
    // following Push that answers 0 gives false, which ends the delivery. ErrMoreData for a stream
    // receptor leaves it false.
    pending_ = blocks && r == ErrMoreData;
    // The cast goes sideways from ProxyCore to LentBuffers, so it gives null for a proxy that
    // lends no buffers, and also when FindProxy finds none, as for a null receptor. The check does
    // not depend on r: a buffer still out after ErrMoreData or a failure is a breach too.
    if (auto* buffers = dynamic_cast<LentBuffers*>(FindProxy(lent.As<void>())))
      if (buffers->StillLent())
        Breach(rules::kModuleBufferReturned,
               Name() + ".Push(" + GuidText(kind) + ") -> " + ResultText(r) +
                   " with the receptor's buffer still lent");
    return r;
  }
  Result ZEL_CALL ParseHeader(HostStream* stream, SoundDescription* description) override {
    Call call(*this, "ParseHeader", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(stream, Kind::HostStream, Toward::Module);
    return In()->ParseHeader(lent.As<HostStream>(),
                             static_cast<SoundDescription*>(ToShadow(description)));
  }
  Result ZEL_CALL OpenSource(Unknown* source, SoundStream** stream,
                             HostStream** hostStream) override {
    Call call(*this, "OpenSource", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(source, Kind::Unknown, Toward::Module);
    const Result r = In()->OpenSource(lent.As<Unknown>(), stream, hostStream);
    if (r == 0 && stream != nullptr)
      *stream = static_cast<SoundStream*>(Cross(*stream, Kind::SoundStream, Handover::Reference, toward));
    if (r == 0 && hostStream != nullptr)
      *hostStream = static_cast<HostStream*>(Cross(*hostStream, Kind::Raw, Handover::Reference, toward));
    return r;
  }
  Result ZEL_CALL ReadBlock(SoundStream* stream, SoundReceptor* receptor, uint32_t sizeHint,
                            uint32_t* position) override {
    Call call(*this, "ReadBlock", ZEL_PROBE_ARGS(Number(sizeHint)));
    if (call.Dead()) return ErrNotSupported;
    // A stream the host got from OpenSource is the module's own object behind a proxy. Crossing
    // back gives the wrapped pointer, so the module meets the object it made; FindProxy knows no
    // proxy at that address, so this lend counts nothing. The receptor is the one that gets a
    // proxy.
    Lend own(stream, Kind::Raw, Toward::Module), lent(receptor, Kind::HostReceptor, Toward::Module);
    return In()->ReadBlock(own.As<SoundStream>(), lent.As<SoundReceptor>(), sizeHint,
                           static_cast<uint32_t*>(ToShadow(position)));
  }

 private:
  // Anything but Push (and AddRef) on a reader whose Push asked for more.
  void Interrupting(const char* operation) {
    if (!pending_) return;
    // Clearing the flag limits the report to one breach per delivery: after a waiting Push,
    // GetProperties is reported and a GetDefaultProperties right behind it is not.
    pending_ = false;
    Breach(rules::kPushOnMoreData,
           Name() + "." + operation + "() after Push answered ErrMoreData");
  }
  // The last Release while a delivery waits is how a host cancels an import.
  void BeforeLastRelease() override {
    // ReleaseThrough has already lowered count, so 0 means this is the last reference; going from
    // 2 to 1 changes nothing. Clearing pending_ keeps a cancelled delivery a note and not a
    // breach.
    if (count != 0 || !pending_) return;
    pending_ = false;
    Note(Name() + ": the delivery was cancelled: the reader was released after Push answered "
                  "ErrMoreData");
  }
  // Asks the receptor itself, not a proxy of it. Each call into the host has its own IntoHost in
  // its own scope, so the guard for QueryInterface is gone before the one for Release begins. The
  // reference gained is given back at once, since only the answer is wanted.
  static Result Answers(Unknown* receptor, const Guid& kind) {
    void* object = nullptr;
    Result r;
    {
      IntoHost call(Nesting::None, nullptr, CallName{"SoundReceptor", 0, "QueryInterface"});
      r = receptor->QueryInterface(kind, &object);
    }
    if (r == 0 && object != nullptr) {
      IntoHost call(Nesting::None, nullptr, CallName{"SoundReceptor", 0, "Release"});
      static_cast<Unknown*>(object)->Release();
    }
    // Success with a null object counts as a refusal: r 0 and no object gives ErrNoInterface,
    // while a nonzero r is passed on as it is.
    return r == 0 && object != nullptr ? 0 : r != 0 ? r : ErrNoInterface;
  }

  bool pending_ = false;
};

// Reads go into a buffer that guard_ supplies in place of the host's, so that writes outside the
// requested range show. One guard serves Read and ReadRaw, so a read has to finish before the next
// one on the same stream begins.
class SoundStreamProxy final : public Proxy<SoundStream> {
 public:
  explicit SoundStreamProxy(void* inner) : Proxy("SoundStream", inner, Toward::Host) {}

  Result ZEL_CALL Open(uint32_t mode, uint32_t access) override {
    Call call(*this, "Open", ZEL_PROBE_ARGS(Number(mode) + "," + Number(access)));
    if (call.Dead()) return ErrNotSupported;
    return In()->Open(mode, access);
  }
  Result ZEL_CALL Close() override {
    Call call(*this, "Close", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->Close();
  }
  Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    Call call(*this, "Read", ZEL_PROBE_ARGS(Number(count)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = In()->Read(guard_.Lend(buffer, count, true), count, read);
    Finish("Read", r, count, read);
    return r;
  }
  Result ZEL_CALL ReadRaw(void* buffer, uint32_t count, uint32_t* read) override {
    Call call(*this, "ReadRaw", ZEL_PROBE_ARGS(Number(count)));
    if (call.Dead()) return ErrNotSupported;
    const Result r = In()->ReadRaw(guard_.Lend(buffer, count, true), count, read);
    Finish("ReadRaw", r, count, read);
    return r;
  }
  Result ZEL_CALL Write(const void* buffer, uint32_t count, uint32_t* written) override {
    Call call(*this, "Write", ZEL_PROBE_ARGS(Number(count)));
    if (call.Dead()) return ErrNotSupported;
    return In()->Write(buffer, count, written);
  }
  Result ZEL_CALL Tell(uint32_t* position) override {
    Call call(*this, "Tell", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->Tell(position);
  }
  Result ZEL_CALL Seek(uint32_t position) override {
    Call call(*this, "Seek", ZEL_PROBE_ARGS(Number(position)));
    if (call.Dead()) return ErrNotSupported;
    return In()->Seek(position);
  }
  Result ZEL_CALL GetSize(uint32_t* size) override {
    Call call(*this, "GetSize", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->GetSize(size);
  }
  Result ZEL_CALL Flush() override {
    Call call(*this, "Flush", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->Flush();
  }
  Result ZEL_CALL Control(uint32_t a, uint32_t b) override {
    Call call(*this, "Control", ZEL_PROBE_ARGS(Number(a) + "," + Number(b)));
    if (call.Dead()) return ErrNotSupported;
    return In()->Control(a, b);
  }
  Result ZEL_CALL SetHostStream(HostStream* stream) override {
    Call call(*this, "SetHostStream", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(stream, Kind::HostStream, Toward::Module);
    return In()->SetHostStream(lent.As<HostStream>());
  }
  Result ZEL_CALL PrepareDecoder(void* unused) override {
    Call call(*this, "PrepareDecoder", "");
    if (call.Dead()) return ErrNotSupported;
    // Cross without a Lend is enough here: Raw never makes a proxy, so there is no lent count to
    // lower afterwards.
    return In()->PrepareDecoder(Cross(unused, Kind::Raw, Handover::Lent, Toward::Module));
  }
  Result ZEL_CALL GetAnchor(Dictionary** anchor) override {
    Call call(*this, "GetAnchor", "");
    if (call.Dead()) return ErrNotSupported;
    const Result r = In()->GetAnchor(anchor);
    HandOut(*this, "GetAnchor", r, anchor, Kind::Raw);
    return r;
  }
  Result ZEL_CALL GoToAnchor(Dictionary* anchor) override {
    Call call(*this, "GoToAnchor", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(anchor, Kind::Dictionary, Toward::Module);
    return In()->GoToAnchor(lent.As<Dictionary>());
  }
  Result ZEL_CALL GetBufferSize(uint32_t* size) override {
    Call call(*this, "GetBufferSize", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->GetBufferSize(size);
  }

 private:
  // The whole buffer goes back: the host's bytes past the count are as the
  // module left them.
  void Finish(const char* operation, Result r, uint32_t count, const uint32_t* read) {
    auto text = [&] {
      return Name() + "." + operation + "(" + Number(count) + ") -> " + ResultText(r) +
             ", read " + Number(read != nullptr ? *read : 0);
    };
    bool before = false;
    // Pairs with the guard_.Lend made for the module's call. It comes first and whatever r is,
    // because the host's buffer has to be filled back even after a failed read. The before flag
    // tells which side was hit and is used only when Return gives false.
    if (!guard_.Return(count, &before))
      Breach(rules::kModuleWritesInside, text() + ": bytes " + (before ? "before" : "after") +
                                             " the buffer were written");
    // With a count of 4096, a *read of 4096 passes and 4100 is a breach. The value itself is not
    // corrected, so the host sees what the module reported.
    if (read != nullptr && *read > count) Breach(rules::kModuleReadWithinCount, text());
  }

  GuardedBuffer guard_;
};

class WriterProxy final : public Proxy<SoundWriter> {
 public:
  explicit WriterProxy(void* inner) : Proxy("SoundWriter", inner, Toward::Host) {}
  Result ZEL_CALL CountReceptorKinds(uint32_t* count) override {
    Call call(*this, "CountReceptorKinds", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->CountReceptorKinds(count);
  }
  Result ZEL_CALL GetReceptorKind(uint32_t index, Guid* kind) override {
    Call call(*this, "GetReceptorKind", ZEL_PROBE_ARGS(Number(index)));
    if (call.Dead()) return ErrNotSupported;
    return In()->GetReceptorKind(index, kind);
  }
  Result ZEL_CALL SetSource(SoundReader* reader) override {
    Call call(*this, "SetSource", "");
    if (call.Dead()) return ErrNotSupported;
    // A reader that came from the module is unwrapped, so the writer calls it directly. Those
    // calls do not pass through ReaderProxy and leave its pending_ alone.
    Lend lent(reader, Kind::Raw, Toward::Module);
    return In()->SetSource(lent.As<SoundReader>());
  }
  Result ZEL_CALL SetProperties(Dictionary* properties) override {
    Call call(*this, "SetProperties", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(properties, Kind::Dictionary, Toward::Module);
    return In()->SetProperties(lent.As<Dictionary>());
  }
  Result ZEL_CALL GetProperties(Dictionary** properties) override {
    Call call(*this, "GetProperties", "");
    if (call.Dead()) return ErrNotSupported;
    const Result r = In()->GetProperties(properties);
    HandOut(*this, "GetProperties", r, properties, Kind::Raw);
    return r;
  }
  Result ZEL_CALL GetDefaultProperties(Dictionary** properties) override {
    Call call(*this, "GetDefaultProperties", "");
    if (call.Dead()) return ErrNotSupported;
    const Result r = In()->GetDefaultProperties(properties);
    HandOut(*this, "GetDefaultProperties", r, properties, Kind::Raw);
    return r;
  }
  Result ZEL_CALL UnsupportedLookup(uint32_t value, uint32_t* out) override {
    Call call(*this, "UnsupportedLookup", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->UnsupportedLookup(value, out);
  }
  Result ZEL_CALL GetEstimate(uint32_t* estimate) override {
    Call call(*this, "GetEstimate", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->GetEstimate(estimate);
  }
  Result ZEL_CALL WriteToTarget(Unknown* target) override {
    Call call(*this, "WriteToTarget", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(target, Kind::Unknown, Toward::Module);
    return In()->WriteToTarget(lent.As<Unknown>());
  }
  Result ZEL_CALL WriteToStream(HostStream* stream) override {
    Call call(*this, "WriteToStream", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(stream, Kind::HostStream, Toward::Module);
    return In()->WriteToStream(lent.As<HostStream>());
  }
};

// The class's own receptor, as the host may be handed it.
class ModuleReceptorProxy final : public Proxy<SoundReceptor> {
 public:
  explicit ModuleReceptorProxy(void* inner) : Proxy("ZelImporter.SoundReceptor", inner, Toward::Host) {}
  Result ZEL_CALL SetOutputStream(HostStream* stream) override {
    Call call(*this, "SetOutputStream", "");
    if (call.Dead()) return ErrNotSupported;
    Lend lent(stream, Kind::HostStream, Toward::Module);
    return In()->SetOutputStream(lent.As<HostStream>());
  }
  Result ZEL_CALL ReservedOperation(uint32_t value) override {
    Call call(*this, "ReservedOperation", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->ReservedOperation(value);
  }
  Result ZEL_CALL NegotiateFormat(uint32_t rateCount, const uint32_t* rates, uint32_t zero,
                                  uint32_t depthCount, const uint32_t* depths,
                                  uint32_t formatCount, Guid* formats, uint32_t decoderCount,
                                  Guid* decoders) override {
    Call call(*this, "NegotiateFormat", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->NegotiateFormat(rateCount, rates, zero, depthCount, depths, formatCount, formats,
                                 decoderCount, decoders);
  }
  Result ZEL_CALL SetDescription(SoundDescription* description) override {
    Call call(*this, "SetDescription", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->SetDescription(description);
  }
  Result ZEL_CALL GetBuffer(uint32_t sizeHint, void** buffer, uint32_t* capacity) override {
    Call call(*this, "GetBuffer", ZEL_PROBE_ARGS(Number(sizeHint)));
    if (call.Dead()) return ErrNotSupported;
    // The module's buffer pointer is handed out unchanged, so the host can give the same pointer
    // back to PutBuffer.
    return In()->GetBuffer(sizeHint, buffer, capacity);
  }
  Result ZEL_CALL PutBuffer(void* buffer, uint32_t count) override {
    Call call(*this, "PutBuffer", ZEL_PROBE_ARGS(Number(count)));
    if (call.Dead()) return ErrNotSupported;
    return In()->PutBuffer(buffer, count);
  }
};

// Shutdown is forwarded like the other calls and does not change count or dead; the references the
// host holds on this object still have to be released.
class ShutdownProxy final : public Proxy<ModuleShutdown> {
 public:
  explicit ShutdownProxy(void* inner) : Proxy("ModuleShutdown", inner, Toward::Host) {}
  Result ZEL_CALL Shutdown() override {
    Call call(*this, "Shutdown", "");
    if (call.Dead()) return ErrNotSupported;
    return In()->Shutdown();
  }
};

// The readers made, to look at their deliveries at the end (the proxies
// themselves are freed with the others).
struct Readers {
  std::mutex lock;
  // Borrowed pointers: the proxies belong to the list in probe/proxy.cpp. Retired readers stay in
  // it.
  std::vector<ReaderProxy*> all;
};
Readers* readers = nullptr;

Readers& TheReaders() {
  if (readers == nullptr) readers = new Readers;
  return *readers;
}

}  // namespace

// Gives an unregistered proxy with count 0. Cross registers it and adds the reference; for a null
// result it hands the object over unwrapped.
ProxyCore* MakeModuleProxy(Kind kind, void* inner) {
  switch (kind) {
    case Kind::Registration: return new RegistrationProxy(inner);
    case Kind::FormatIdentity: return new FormatIdentityProxy(inner);
    case Kind::Reader: {
      auto* reader = new ReaderProxy(inner);
      // Taken while Cross holds the proxies' lock, so the order is proxies first, readers second.
      // Calling Cross with this lock held would reverse it and could deadlock.
      std::lock_guard<std::mutex> hold(TheReaders().lock);
      TheReaders().all.push_back(reader);
      return reader;
    }
    case Kind::SoundStream: return new SoundStreamProxy(inner);
    case Kind::Writer: return new WriterProxy(inner);
    case Kind::ModuleReceptor: return new ModuleReceptorProxy(inner);
    case Kind::Shutdown: return new ShutdownProxy(inner);
    default: return nullptr;
  }
}

// Reports deliveries that nothing ended. A reader whose last reference went is dead and is
// skipped, since BeforeLastRelease has dealt with it; a live one with pending_ still true gives
// one breach.
void CheckDeliveriesAtEnd() {
  std::lock_guard<std::mutex> hold(TheReaders().lock);
  for (ReaderProxy* reader : TheReaders().all)
    if (!reader->dead && reader->Pending())
      Breach(rules::kPushOnMoreData,
             reader->Name() + ": the last Push answered ErrMoreData and no Push followed");
}

// Frees just the list and follows none of its pointers, so it may run before or after FreeProxies.
// Setting null lets a later TheReaders start afresh.
void FreeReaders() {
  delete readers;
  readers = nullptr;
}

}  // namespace zel::probe
