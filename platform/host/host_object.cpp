#include "platform/host/host_object.h"

#include "platform/host/host.h"

namespace zel::host {

HostObjectBase::HostObjectBase(Host& host, const char* kind)
    : host_(host), kind_(kind), serial_(host.NextSerial(kind)) {
  host_.books.Born(this);
}

HostObjectBase::~HostObjectBase() { host_.books.Died(this); }

void HostObjectBase::DropByHost() {
  --hostReferences_;
  if (--references_ == 0) Dispose();
}

uint32_t HostObjectBase::Retain() {
  ++addRefCalls_;
  return ++references_;
}

uint32_t HostObjectBase::AddRefCall() {
  JournalCall("AddRef");
  return Retain();
}

uint32_t HostObjectBase::ReleaseCall() {
  JournalCall("Release");  // first: the object may be gone after the drop
  return Drop();
}

void HostObjectBase::JournalCall(const char* operation) const {
  if (!host_.journal.Enabled()) return;
  // AddRef and Release cannot fail, so neither can their journal line: a
  // line that cannot be had is left out rather than thrown across the slot.
  try {
    host_.journal.Add(FormatObjectCall(kind_, serial_, operation));
  } catch (...) {
  }
}

uint32_t HostObjectBase::Drop() {
  ++releaseCalls_;
  if (references_ == hostReferences_) {
    host_.books.Error(std::string("Release of a ") + kind_ + " reference that was never handed out");
    return references_;
  }
  uint32_t left = --references_;
  if (left == 0) Dispose();
  return left;
}

void HostObjectBase::Dispose() {
  void* handedOut = host_.KeepsFreedObjects() ? HandedOut() : nullptr;
  if (handedOut == nullptr) {
    delete this;
    return;
  }
  // What the trap needs is taken before the object is destroyed; its memory
  // stays, and its books entry goes.
  FreedObjects& freed = host_.freed;
  void* whole = dynamic_cast<void*>(this);
  const char* kind = kind_;
  const uint32_t serial = serial_;
  this->~HostObjectBase();
  freed.Keep(whole, handedOut, kind, serial);
}

}  // namespace zel::host
