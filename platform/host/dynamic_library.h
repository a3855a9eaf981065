#pragma once

#include <memory>
#include <string>

namespace zel::host {

// A shared library opened by path: dlopen, or LoadLibraryA on Windows.
class DynamicLibrary {
 public:
  using Function = void (*)();

  // Null, with the loader's message in *error, when it cannot be opened.
  static std::unique_ptr<DynamicLibrary> Open(const std::string& path, std::string* error);
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  // The export of that exact name, or null.
  Function Find(const char* name) const;
  // The export of that ordinal, or null; only Windows exports by ordinal.
  Function FindOrdinal(unsigned ordinal) const;
  void* Handle() const { return handle_; }

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace zel::host
