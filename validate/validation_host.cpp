/*
 * Sets up a host with the module under test loaded and settles accounts with it at the end. The
 * constructor loads the module, registers the decoder class and then, if asked, the module's own
 * class; ready_ is set only when every step succeeded. Finish runs the shutdown hook, reads the
 * host's books, asks whether the module can unload and then lets it go, in that order.
 */
#include "validation_host.h"

#include "check.h"
#include "platform/host/decoder_class.h"
#include "platform/host/host_results.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

namespace zel::validate {

ValidationHost::ValidationHost(CheckContext& context, bool registerClass)
    : context_(context), host_(std::make_unique<host::Host>()) {
  // A call on an object the module gave back is named where it happens.
  host_->KeepFreedObjects(true);
  std::string error;
  module_ = host::Module::Load(*host_, context.Settings().modulePath, &error);
  if (module_ == nullptr) {
    context.Fail("cannot load " + context.Settings().modulePath + ": " + error);
    return;
  }
  if (!host::RegisterDecoderLibrary(*host_, context.Settings().codecPath, &error)) {
    context.Fail("cannot register the codec library's decoder class: " + error);
    return;
  }
  if (registerClass) {
    host::InstanceRef instance = NewInstance();
    if (!instance) return;
    auto registration = instance->Interface<ClassRegistration>(IID_ClassRegistration);
    const Result r = registration ? registration->Register(host_->Registry(), 0) : ErrNoInterface;
    if (r != Ok) {
      context.Fail("cannot register the class: " + host::FormatResult(r));
      return;
    }
  }
  ready_ = true;
}

ValidationHost::~ValidationHost() {
  // An explicit Finish sets finished_, so the module is not shut down twice.
  if (!finished_) Finish();
}

host::InstanceRef ValidationHost::NewInstance() {
  host::InstanceRef instance;
  // Without a module this returns empty and adds no failure; a failed load was already reported by
  // the constructor.
  if (module_ == nullptr) return instance;
  const Result r = module_->CreateInstance(ZelImporter, &instance);
  if (r != Ok) context_.Fail("CreateInstance answered " + host::FormatResult(r));
  return instance;
}

std::string ValidationHost::Finish(const std::string& label, bool quiet) {
  finished_ = true;
  std::string problems;
  if (module_ != nullptr) {
    // The planned faults are the run's, not the shutdown's.
    host_->faults.Clear();
    // Declared inside this block so that the instance and its hook are released before the books
    // are read; otherwise they would count as not given back.
    host::InstanceRef instance;
    if (module_->CreateInstance(ZelImporter, &instance) == Ok) {
      auto hook = instance->Interface<ModuleShutdown>(IID_ModuleShutdown);
      const Result r = hook ? hook->Shutdown() : ErrNoInterface;
      if (r != Ok) problems += "the shutdown hook answered " + host::FormatResult(r) + "\n";
    }
  }
  if (!host_->books.Balanced()) problems += host_->books.Report();
  if (module_ != nullptr) {
    const Result r = module_->CanUnloadNow();
    if (r != Ok) problems += "DllCanUnloadNow answered " + host::FormatResult(r) + " at the end\n";
  }
  if (!problems.empty() && !quiet) {
    if (!problems.empty() && problems.back() == '\n') problems.pop_back();
    context_.Fail(RuleNamed("given-back"), (label.empty() ? std::string() : label + ": ") + "not given back: " + problems);
  }
  // Released only after CanUnloadNow has been asked; from here on Ready is false and Module must
  // not be called.
  module_.reset();
  return problems;
}

}  // namespace zel::validate
