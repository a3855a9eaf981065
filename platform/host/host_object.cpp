#include "platform/host/host_object.h"

#include "platform/host/host.h"

namespace zel::host {

HostObjectBase::HostObjectBase(Host& host, const char* kind) : host_(host), kind_(kind) {
  host_.books.Born(this);
}

HostObjectBase::~HostObjectBase() { host_.books.Died(this); }

void HostObjectBase::DropByHost() {
  --hostReferences_;
  if (--references_ == 0) delete this;
}

uint32_t HostObjectBase::Retain() {
  ++addRefCalls_;
  return ++references_;
}

uint32_t HostObjectBase::Drop() {
  ++releaseCalls_;
  if (references_ == hostReferences_) {
    host_.books.Error(std::string("Release of a ") + kind_ + " reference that was never handed out");
    return references_;
  }
  uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

}  // namespace zel::host
