#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/host/host.h"
#include "platform/host/instance.h"
#include "platform/host/module_loader.h"

namespace zel::tool {

// The module loaded by the host with one instance of its class registered,
// as a host has it before it imports anything. Everything goes back, and the
// codec library is released through the shutdown hook, at Finish or when the
// session ends.
class Session {
 public:
  // Throws SessionError when the module cannot be loaded or registered.
  explicit Session(const std::string& modulePath);
  ~Session();

  host::Host& Host() { return *host_; }
  host::Module& Module() { return *module_; }
  host::Instance& Instance() { return *instance_.Get(); }

  // Makes the codec library's decoder class, from the library next to the
  // module, creatable through the host. Throws SessionError when it cannot.
  void RegisterDecoders();
  // The class the registry names for the file-name pattern ("*.zel").
  std::optional<Guid> ClassForPattern(const std::string& pattern) const;

  // Unbinds the codec library through the shutdown hook, releases the
  // instance and checks that the host got back everything the module
  // obtained and that the module may unload. Empty when all is well, else
  // what is wrong. Every object taken from the session must be gone.
  std::string Finish();

 private:
  std::string modulePath_;
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<host::Module> module_;
  host::InstanceRef instance_;
  bool finished_ = false;
};

struct SessionError {
  std::string message;
};

// The module named by --module, or the one next to this program.
std::string ModulePath(const std::string* option);
// The codec library next to a module.
std::string CodecLibraryPath(const std::string& modulePath);

}  // namespace zel::tool
