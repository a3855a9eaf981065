/*
 * Brings a module up in a fixed order (load, create the instance, register its class with the
 * host's registry) and throws SessionError at the first step that fails. The destructor undoes it
 * from the other end, and the host goes last, as a member declared before the others.
 */
#include "session.h"

#include <filesystem>

#include "plugin/module/identifiers.h"
#include "plugin/module/module_interfaces.h"
#include "report.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zel::tool {
namespace {

std::filesystem::path ProgramFolder() {
  char name[4096] = {};
#if defined(_WIN32)
  GetModuleFileNameA(nullptr, name, sizeof name - 1);
#else
  // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
  if (readlink("/proc/self/exe", name, sizeof name - 1) < 0) return ".";
#endif
  return std::filesystem::path(name).parent_path();
}

}  // namespace

std::string ModulePath(const std::string* option) {
  if (option != nullptr) return *option;
#if defined(_WIN32)
  const char* file = "zelimport.dll";
#else
  const char* file = "zelimport.so";
#endif
  return (ProgramFolder() / file).string();
}

Session::Session(const std::string& modulePath) : host_(std::make_unique<host::Host>()) {
  std::string error;
  module_ = host::Module::Load(*host_, modulePath, &error);
  if (!module_) throw SessionError{"cannot load " + modulePath + ": " + error};
  Result r = module_->CreateInstance(ZelImporter, &instance_);
  if (r != Ok) throw SessionError{"cannot create an instance: " + ResultText(r)};
  auto registration = instance_->Interface<ClassRegistration>(IID_ClassRegistration);
  r = registration ? registration->Register(host_->Registry(), 0) : ErrNoInterface;
  if (r != Ok) throw SessionError{"cannot register the class: " + ResultText(r)};
}

Session::~Session() {
  if (instance_) {
    // The hook must run while the instance still exists, and its scope closes before the instance
    // is released.
    if (auto hook = instance_->Interface<ModuleShutdown>(IID_ModuleShutdown)) hook->Shutdown();
  }
  instance_.Reset();
  module_.reset();
}

}  // namespace zel::tool
