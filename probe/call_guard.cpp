/*
 * Keeps one process-wide stack of the calls running between host and module, and reports a breach
 * when a call comes from a second thread or enters the module from a callback that does not permit
 * it. IntoModule and IntoHost push a frame when constructed and take it off when destroyed, so
 * they must nest as scopes do. The thread that pushes onto an empty stack owns it until it
 * empties; calls from other threads are only counted, in foreignDepth.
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
  CallName name;
};

struct Calls {
  std::mutex lock;
  std::thread::id owner;
  std::vector<Frame> frames;
};

Calls* calls = nullptr;
// Calls of this thread inside a call from another thread, already reported:
// what they call back is not reported again.
thread_local int foreignDepth = 0;
std::once_flag made;

Calls& TheCalls() {
  std::call_once(made, [] { calls = new Calls; });
  return *calls;
}

// The outermost call into the module and the innermost callback, as a
// breach line tells them.
std::string Running(const std::vector<Frame>& frames) {
  std::string text = frames.front().name.Text();
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    if (!frame->intoHost) continue;
    return frame->name.Text() + ", a callback the module made during " + text;
  }
  return text;
}

// A call from another thread while the owner's calls run; the text, or empty.
std::string FromAnotherThread(const Calls& calls, const CallName& name) {
  // With no frames the owner is a leftover from earlier calls, so it is not compared.
  if (calls.frames.empty() || calls.owner == std::this_thread::get_id()) return std::string();
  return name.Text() + " from another thread during " + Running(calls.frames);
}

}  // namespace

std::string CallName::Text() const {
  if (kind == nullptr) return operation;
  // Appended piece by piece: GCC 12 at -O3 takes "#" + std::to_string(n)
  // for an overlapping copy (-Wrestrict) and stops the optimised build.
  std::string text = kind;
  // Number 0 means none: kind "A" with operation "B" gives "A.B", and with number 2 "A#2.B".
  if (number != 0) text.append("#").append(std::to_string(number));
  return text.append(".").append(operation);
}

IntoModule::IntoModule(const void* object, CallName name, bool anytime) {
  Calls& calls = TheCalls();
  std::string breach;
  {
    std::lock_guard<std::mutex> hold(calls.lock);
    const std::thread::id self = std::this_thread::get_id();
    breach = FromAnotherThread(calls, name);
    // Judged before this call's own frame is pushed, so back() is still its caller. A call made
    // directly under another module call passes, and anytime waives this check but not the thread
    // check.
    if (breach.empty() && !calls.frames.empty() && calls.frames.back().intoHost && !anytime) {
      const Frame& inner = calls.frames.back();
      const bool allowed =
          (inner.nesting == Nesting::InstanceQuery && object == nullptr) ||
          (inner.nesting == Nesting::HandsOverStream && object == inner.object);
      if (!allowed) breach = name.Text() + " from inside " + Running(calls.frames);
    }
    if (calls.frames.empty()) calls.owner = self;
    if (calls.owner == self) {
      calls.frames.push_back(Frame{false, Nesting::None, object, name});
    } else {
      ++foreignDepth;
    }
  }
  // foreignDepth already counts this call: 0 is the owner's thread, 1 the outermost foreign call,
  // and anything deeper stays silent. The lock, which is not recursive, is released by now.
  if (!breach.empty() && foreignDepth <= 1) Breach(rules::kOneCallAtATime, breach);
}

IntoModule::~IntoModule() {
  Calls& calls = TheCalls();
  {
    std::lock_guard<std::mutex> hold(calls.lock);
    // A foreign call can outlast the owner's calls; the stack is then empty or another thread's,
    // and the call still comes off foreignDepth.
    if (calls.owner == std::this_thread::get_id() && !calls.frames.empty()) {
      calls.frames.pop_back();
    } else if (foreignDepth > 0) {
      --foreignDepth;
    }
  }
  SyncRecords();
  WriteReportIfDue();
}

IntoHost::IntoHost(Nesting nesting, const void* object, CallName name) {
  SyncRecords();
  Calls& calls = TheCalls();
  std::string breach;
  {
    std::lock_guard<std::mutex> hold(calls.lock);
    breach = FromAnotherThread(calls, name);
    if (calls.frames.empty()) calls.owner = std::this_thread::get_id();
    if (calls.owner == std::this_thread::get_id()) {
      calls.frames.push_back(Frame{true, nesting, object, name});
    } else {
      ++foreignDepth;
    }
  }
  if (!breach.empty() && foreignDepth <= 1) Breach(rules::kOneCallAtATime, breach);
}

IntoHost::~IntoHost() {
  Calls& calls = TheCalls();
  std::lock_guard<std::mutex> hold(calls.lock);
  if (calls.owner == std::this_thread::get_id() && !calls.frames.empty()) {
    calls.frames.pop_back();
  } else if (foreignDepth > 0) {
    --foreignDepth;
  }
}

// Foreign calls have no frame, so they do not make this false for the owner.
bool OnlyCall() {
  Calls& calls = TheCalls();
  std::lock_guard<std::mutex> hold(calls.lock);
  return calls.frames.size() == 1 && calls.owner == std::this_thread::get_id();
}

// The once flag stays set, so TheCalls would dereference null afterwards: no guard may be alive or
// made after this.
void FreeCalls() {
  delete calls;
  calls = nullptr;
}

}  // namespace zel::probe
