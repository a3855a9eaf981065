#pragma once

#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/host/instance.h"
#include "platform/host/module_loader.h"

namespace zel::tool {

// The module loaded by the host with one instance of its class registered,
// as a host has it before it imports anything. Everything goes back, and the
// codec library is released through the shutdown hook, when it ends.
class Session {
 public:
  // Throws SessionError when the module cannot be loaded or registered.
  explicit Session(const std::string& modulePath);
  ~Session();

  host::Host& Host() { return *host_; }
  host::Module& Module() { return *module_; }
  host::Instance& Instance() { return *instance_.Get(); }

 private:
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<host::Module> module_;
  host::InstanceRef instance_;
};

struct SessionError {
  std::string message;
};

// The module named by --module, or the one next to this program.
std::string ModulePath(const std::string* option);

}  // namespace zel::tool
