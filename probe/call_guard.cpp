/*
 * Tracks how calls into the module and callbacks into the host nest, and reports a call into the
 * module that overlaps another thread's or comes from a callback that does not permit it.
 * IntoModule and IntoHost push a frame when constructed and pop it when destroyed, so they must
 * live as nested scopes. Both work on one shared stack under its lock.
 */
#include "probe/call_guard.h"

#include <mutex>
#include <thread>
#include <vector>

#include "probe/instances.h"
#include "probe/report.h"
#include "probe/rules.h"

namespace zel::probe {
namespace {

struct Frame {
  bool intoHost;
  Nesting nesting;
  const void* object;
};

struct Calls {
  std::mutex lock;
  // Holds only while frames is non-empty; the push onto an empty stack sets it anew.
  std::thread::id owner;
  std::vector<Frame> frames;
};

Calls* calls = nullptr;

Calls& TheCalls() {
  if (calls == nullptr) calls = new Calls;
  return *calls;
}

}  // namespace

IntoModule::IntoModule(const void* object, const char* what, bool anytime) {
  Calls& calls = TheCalls();
  std::string breach;
  {
    std::lock_guard<std::mutex> hold(calls.lock);
    const std::thread::id self = std::this_thread::get_id();
    if (!calls.frames.empty() && calls.owner != self) {
      breach = std::string(what) + " from another thread while a call into the module runs";
    } else if (!calls.frames.empty() && calls.frames.back().intoHost && !anytime) {
      const Frame& inner = calls.frames.back();
      // Inside a HandsOverStream callback for object p, a call on p passes and one on q is a
      // breach.
      const bool allowed =
          (inner.nesting == Nesting::InstanceQuery && object == nullptr) ||
          (inner.nesting == Nesting::HandsOverStream && object == inner.object);
      if (!allowed) breach = std::string(what) + " from inside a callback of the module";
    }
    if (calls.frames.empty()) calls.owner = self;
    if (calls.owner == self) calls.frames.push_back(Frame{false, Nesting::None, object});
  }
  // Reported after the lock is released, because std::mutex cannot be taken twice by one thread.
  if (!breach.empty()) Breach(rules::kOneCallAtATime, breach);
}

IntoModule::~IntoModule() {
  Calls& calls = TheCalls();
  {
    std::lock_guard<std::mutex> hold(calls.lock);
    // Another thread's call pushed no frame, so it must not pop the owner's.
    if (calls.owner == std::this_thread::get_id() && !calls.frames.empty()) calls.frames.pop_back();
  }
  SyncRecords();
}

IntoHost::IntoHost(Nesting nesting, const void* object) {
  SyncRecords();
  Calls& calls = TheCalls();
  std::lock_guard<std::mutex> hold(calls.lock);
  if (calls.frames.empty()) calls.owner = std::this_thread::get_id();
  if (calls.owner == std::this_thread::get_id())
    calls.frames.push_back(Frame{true, nesting, object});
}

IntoHost::~IntoHost() {
  Calls& calls = TheCalls();
  std::lock_guard<std::mutex> hold(calls.lock);
  if (calls.owner == std::this_thread::get_id() && !calls.frames.empty()) calls.frames.pop_back();
}

// False inside a callback made during a module call: that stack holds two frames.
bool OnlyCall() {
  Calls& calls = TheCalls();
  std::lock_guard<std::mutex> hold(calls.lock);
  return calls.frames.size() == 1 && calls.owner == std::this_thread::get_id();
}

void FreeCalls() {
  delete calls;
  calls = nullptr;
}

}  // namespace zel::probe
