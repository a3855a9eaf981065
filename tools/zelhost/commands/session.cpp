#include "tools/zelhost/commands/session.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/host/class_registry.h"
#include "platform/host/decoder_class.h"
#include "platform/host/dynamic_library.h"
#include "platform/host/program_folder.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include "tools/zelhost/text/report.h"

namespace zel::tool {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string ModulePath(const std::string* option) {
  if (option != nullptr) return *option;
#if defined(_WIN32)
  const char* file = "zelimport.dll";
#else
  const char* file = "zelimport.so";
#endif
  return (host::ProgramFolder() / file).string();
}

std::string CodecLibraryPath(const std::string& modulePath) {
#if defined(_WIN32)
  const char* file = "zelcodec.dll";
#else
  const char* file = "libzelcodec.so";
#endif
  return (std::filesystem::path(modulePath).parent_path() / file).string();
}

Session::Session(const std::string& modulePath)
    : modulePath_(modulePath), host_(std::make_unique<host::Host>()) {
  // Only the module runs here, and it writes what it reads: the pattern
  // would cost a page fault per page of every buffer, for nothing.
  host_->FillNewMemory(false);
  std::string error;
  // The codec library beside the module, opened by its path first, is the
  // one the module's own dependency resolves to, without the loader trying
  // every folder of its search path for it.
  if (auto codec = host::DynamicLibrary::Open(CodecLibraryPath(modulePath), &error))
    host_->KeepLibrary(std::move(codec));
  error.clear();
  module_ = host::Module::Load(*host_, modulePath, &error);
  if (!module_) throw SessionError{"cannot load " + modulePath + ": " + error};
  Result r = module_->CreateInstance(ZelImporter, &instance_);
  if (r != Ok) throw SessionError{"cannot create an instance: " + ResultText(r)};
  auto registration = instance_->Interface<ClassRegistration>(IID_ClassRegistration);
  r = registration ? registration->Register(host_->Registry(), 0) : ErrNoInterface;
  if (r != Ok) throw SessionError{"cannot register the class: " + ResultText(r)};
}

Session::~Session() {
  if (!finished_) Finish();
}

void Session::RegisterDecoders() {
  std::string error;
  const std::string library = CodecLibraryPath(modulePath_);
  if (!host::RegisterDecoderLibrary(*host_, library, &error))
    throw SessionError{"cannot register the decoder class: " + error};
}

std::optional<Guid> Session::ClassForPattern(const std::string& pattern) const {
  for (const auto& entry : host_->RegistryObject().Entries()) {
    const auto patterns = entry.values->Text("FileExts");
    if (!patterns) continue;
    // A format may list several patterns, separated as file dialogs do.
    std::string list = Lower(*patterns) + ";";
    for (size_t start = 0, end; (end = list.find_first_of(";,", start)) != std::string::npos;
         start = end + 1)
      if (list.substr(start, end - start) == Lower(pattern)) return entry.classId;
  }
  return std::nullopt;
}

std::string Session::Finish() {
  finished_ = true;
  std::string problems;
  if (instance_) {
    auto hook = instance_->Interface<ModuleShutdown>(IID_ModuleShutdown);
    const Result r = hook ? hook->Shutdown() : ErrNoInterface;
    if (r != Ok) problems += "the shutdown hook answered " + ResultText(r) + "\n";
  }
  instance_.Reset();
  if (!host_->books.Balanced()) problems += host_->books.Report();
  if (module_) {
    const Result r = module_->CanUnloadNow();
    if (r != Ok) problems += "DllCanUnloadNow answered " + ResultText(r) + "\n";
  }
  module_.reset();
  return problems;
}

}  // namespace zel::tool
