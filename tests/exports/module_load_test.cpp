// Loads the built module the way a host does, from the program's folder, and
// calls across the boundary through the exported names only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "plugin/module/entry_points.h"
#include <zel/identifiers.h>
#include <zel/result_codes.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
// GetModuleFileNameA returns the number of characters it wrote, which sets the string's length.
// The last separator is kept, so "C:\t\run.exe" gives "C:\t\" and a file name can be appended
// directly. With no separator, npos + 1 wraps to 0 and the result is empty.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1);
}
void* Open(const std::string& path) { return reinterpret_cast<void*>(LoadLibraryA(path.c_str())); }
void* Symbol(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void Close(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
#else
// readlink adds no terminator and returns -1 on failure, so the length comes from n and a failure
// yields an empty folder. Open then receives the bare file name.
std::string ProgramFolder() {
  char path[4096] = {};
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string p(path, n > 0 ? static_cast<size_t>(n) : 0);
  return p.substr(0, p.find_last_of('/') + 1);
}
// RTLD_NOW binds undefined symbols during the load, so a missing one fails here and not at a later
// call. RTLD_LOCAL keeps the module's names out of other libraries' lookups.
void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Symbol(void* module, const char* name) { return dlsym(module, name); }
void Close(void* module) { dlclose(module); }
#endif

class LoadedModule : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = Open(ProgramFolder() + ZEL_MODULE_FILE_NAME);
    ASSERT_NE(module_, nullptr) << "cannot load " << ProgramFolder() << ZEL_MODULE_FILE_NAME;
  }
  // TearDown also runs after the fatal assertion in SetUp, when there is no module to close.
  void TearDown() override {
    if (module_) Close(module_);
  }
  // The cast checks nothing: Fn must match the real signature of the named function. A missing
  // name comes back as null, so tests assert on the result before calling it.
  template <typename Fn>
  Fn Entry(const char* name) {
    return reinterpret_cast<Fn>(Symbol(module_, name));
  }

  void* module_ = nullptr;
};

TEST_F(LoadedModule, ResolvesEachOfTheFiveEntryPoints) {
  for (const char* name : {"DllGetClassInfo", "DllGetClassForm", "DllGetInterface",
                           "DllCanUnloadNow", "DllGetClassObject"})
    EXPECT_NE(Symbol(module_, name), nullptr) << name;
}

// The @ suffix is the 32-bit stdcall decoration, the size of the arguments in bytes: two 4-byte
// pointers give @8, four give @16.
TEST_F(LoadedModule, ResolvesNoDecoratedOrInternalName) {
  for (const char* name : {"DllMain", "DllGetClassInfo@8", "_DllGetClassInfo@8",
                           "DllGetClassForm@16", "DllGetInterface@16", "DllCanUnloadNow@0",
                           "DllGetClassObject@12", "InitInstance", "TermInstance"})
    EXPECT_EQ(Symbol(module_, name), nullptr) << name;
}

TEST_F(LoadedModule, CanUnloadRightAfterLoading) {
  auto canUnloadNow = Entry<zel::DllCanUnloadNowFn>("DllCanUnloadNow");
  ASSERT_NE(canUnloadNow, nullptr);
  EXPECT_EQ(canUnloadNow(), zel::Ok);
}

TEST_F(LoadedModule, ReportsTheFormOfItsClass) {
  auto getClassForm = Entry<zel::DllGetClassFormFn>("DllGetClassForm");
  ASSERT_NE(getClassForm, nullptr);
  uint32_t size = 0;
  zel::InitInstanceHook init = nullptr;
  zel::TermInstanceHook term = nullptr;
  EXPECT_EQ(getClassForm(&zel::ZelImporter, &size, &init, &term), zel::Ok);
  // Six pointers are 48 bytes in a 64-bit build and 24 in a 32-bit one.
  EXPECT_GE(size, 6 * sizeof(void*));
  EXPECT_NE(init, nullptr);
  EXPECT_NE(term, nullptr);
}

TEST_F(LoadedModule, HandsOutNoClassObject) {
  auto getClassObject = Entry<zel::DllGetClassObjectFn>("DllGetClassObject");
  ASSERT_NE(getClassObject, nullptr);
  void* object = nullptr;
  EXPECT_EQ(getClassObject(&zel::ZelImporter, &zel::IID_ClassRegistration, &object),
            zel::ErrNoClass);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
