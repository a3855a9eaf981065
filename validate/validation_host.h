#pragma once

#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/host/instance.h"
#include "platform/host/module_loader.h"

namespace zel::validate {

class CheckContext;

// A host of its own with the module under test loaded from its file, the
// codec library's decoder class registered and the module's class
// registered, as a host has them before it imports anything. Finish (or the
// end of the object) shuts the module down through its hook and fails the
// check when the host did not get back everything the module took.
class ValidationHost {
 public:
  explicit ValidationHost(CheckContext& context, bool registerClass = true);
  ~ValidationHost();
  ValidationHost(const ValidationHost&) = delete;
  ValidationHost& operator=(const ValidationHost&) = delete;

  // False, with the check failed, when the module could not be set up.
  bool Ready() const { return module_ != nullptr && ready_; }
  host::Host& Host() { return *host_; }
  host::Module& Module() { return *module_; }
  // A new instance of the module's class; empty, with the check failed,
  // when it cannot be had.
  host::InstanceRef NewInstance();

  // The books after the shutdown hook: empty when everything came back and
  // DllCanUnloadNow answers 0, else what is missing. Reported as a failure
  // of the check under the label unless quiet.
  std::string Finish(const std::string& label = "", bool quiet = false);

 private:
  CheckContext& context_;
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<host::Module> module_;
  bool ready_ = false;
  bool finished_ = false;
};

}  // namespace zel::validate
