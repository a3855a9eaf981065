#include "platform/codec/sessions.h"

#include <algorithm>
#include <vector>

namespace zel::codec {
namespace {

struct Session {
  uint32_t handle;
  std::string folder;  // the host's module folder, where codec data would be found
};

// Callers make one call at a time, as the host does with its modules.
std::vector<Session> openSessions;
uint32_t lastHandle = 0x5A450000;

auto Find(uint32_t handle) {
  return std::find_if(openSessions.begin(), openSessions.end(),
                      [handle](const Session& session) { return session.handle == handle; });
}

}  // namespace

uint32_t OpenSession(std::string folder) {
  uint32_t handle = lastHandle + 1;
  if (handle == 0) ++handle;
  openSessions.push_back({handle, std::move(folder)});
  lastHandle = handle;
  return handle;
}

bool SessionIsOpen(uint32_t handle) { return Find(handle) != openSessions.end(); }

bool CloseSession(uint32_t handle) {
  const auto session = Find(handle);
  if (session == openSessions.end()) return false;
  openSessions.erase(session);
  return true;
}

}  // namespace zel::codec
