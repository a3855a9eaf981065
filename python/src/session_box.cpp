/*
 * Keeps one session per process in a function-local static, marked with the module path and the
 * pid that made it. TheSession reuses it only when both match. Neither function takes ModuleLock
 * itself, so TheSession can call FinishSession while its caller holds that non-recursive lock.
 */
#include "session_box.h"

#include <unistd.h>

#include "failure.h"

namespace zel::python {
namespace {

struct Box {
  std::shared_ptr<tool::Session> session;
  std::string modulePath;
  pid_t pid = 0;
};

Box& TheBox() {
  static Box box;
  return box;
}

}  // namespace

std::mutex& ModuleLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<tool::Session> TheSession(const std::string& modulePath) {
  Box& box = TheBox();
  if (box.session && box.pid != getpid()) {
    // The parent's: its objects are copies here, and giving them back would
    // count against the parent's books. Left as they are.
    new std::shared_ptr<tool::Session>(std::move(box.session));
    box.session.reset();
  }
  if (box.session && box.modulePath == modulePath) return box.session;
  if (box.session) FinishSession();
  try {
    auto session = std::make_shared<tool::Session>(modulePath);
    session->RegisterDecoders();
    // Stored only once the decoders are registered, so a SessionError leaves no half-made session
    // in the box.
    box = {std::move(session), modulePath, getpid()};
  } catch (const tool::SessionError& e) {
    throw Failure{FailureKind::Zel, 0, e.message};
  }
  return box.session;
}

std::string FinishSession() {
  Box& box = TheBox();
  if (!box.session || box.pid != getpid()) return "";
  // The box's own reference counts as one; more means someone else still uses the session.
  if (box.session.use_count() > 1) return "a blocks() iterator still holds the module\n";
  std::string problems = box.session->Finish();
  box.session.reset();
  return problems;
}

}  // namespace zel::python
