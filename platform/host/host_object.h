#pragma once

#include <cstdint>

#include "platform/host/books.h"
#include <zel/unknown.h>

namespace zel::host {

class Host;

// The reference count, the books entry, the serial number and the way to the
// host that every host object shares. An object is born with one reference
// for its creator. AddRef and Release are journaled (while the journal is on)
// but never fault-checked: they cannot fail.
class HostObjectBase : public Tracked {
 public:
  HostObjectBase(Host& host, const char* kind);
  HostObjectBase(const HostObjectBase&) = delete;
  HostObjectBase& operator=(const HostObjectBase&) = delete;
  virtual ~HostObjectBase();

  Host& TheHost() const { return host_; }
  const char* Kind() const override { return kind_; }
  // 1 for the first object of its kind the host made, 2 for the next.
  uint32_t Serial() const { return serial_; }
  uint32_t References() const override { return references_; }
  uint32_t HostReferences() const override { return hostReferences_; }
  uint32_t AddRefCalls() const { return addRefCalls_; }
  uint32_t ReleaseCalls() const { return releaseCalls_; }
  // The pointer the object is handed out as, whose operation table becomes
  // a trap when the host keeps freed objects; null for none.
  virtual void* HandedOut() { return nullptr; }

  // Turns one existing reference into one the host keeps for itself.
  void KeepByHost() { ++hostReferences_; }
  // Gives up a reference the host kept; the object goes with the last one.
  void DropByHost();
  // Release without a journal line, for the host's own look at an object it
  // was handed (FileSource::From): not a call the journal's reader made.
  uint32_t ReleaseQuietly() { return Drop(); }

 protected:
  // A new reference, without a journal line: QueryInterface's.
  uint32_t Retain();
  // The AddRef and Release slots: the journal line, then the count.
  uint32_t AddRefCall();
  uint32_t ReleaseCall();

 private:
  // Releases a handed-out reference. A Release that would take a reference
  // the host keeps is refused and booked as an error instead: the object
  // would otherwise be destroyed under the host.
  uint32_t Drop();
  // The end of the last reference: deleted, or kept as a trap.
  void Dispose();
  void JournalCall(const char* operation) const;

 private:
  Host& host_;
  const char* kind_;
  uint32_t serial_;
  uint32_t references_ = 1;
  uint32_t hostReferences_ = 0;
  uint32_t addRefCalls_ = 0;
  uint32_t releaseCalls_ = 0;
};

// A host object serving one interface I. QueryInterface answers that
// interface alone.
template <class I>
class HostObject : public I, public HostObjectBase {
 public:
  HostObject(Host& host, const char* kind, const Guid& interfaceId)
      : HostObjectBase(host, kind), interfaceId_(interfaceId) {}

  Result ZEL_CALL QueryInterface(const Guid& id, void** object) override {
    if (object == nullptr) return ErrNotSupported;
    if (id != interfaceId_) {
      *object = nullptr;
      return ErrNoInterface;
    }
    Retain();
    *object = static_cast<I*>(this);
    return 0;
  }
  uint32_t ZEL_CALL AddRef() override { return AddRefCall(); }
  uint32_t ZEL_CALL Release() override { return ReleaseCall(); }
  void* HandedOut() override { return static_cast<I*>(this); }

 private:
  Guid interfaceId_;
};

}  // namespace zel::host
