/*
 * Checks at the end of each test that the module gave back what it took, joining the host's books
 * and the module's own unload answer into one failure message.
 */
#include "platform/host/testing/host_test.h"

namespace zel::host {

::testing::AssertionResult AllGivenBack(const Host& host, const EntryPoints* entries) {
  std::string missing = host.books.Report();
  if (entries != nullptr && entries->CanUnloadNow != nullptr) {
    Result r = entries->CanUnloadNow();
    if (r != 0) missing += "DllCanUnloadNow answered " + FormatResult(r) + "\n";
  }
  if (missing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not given back:\n" << missing;
}

Module* HostTest::LoadModule(const std::string& path) {
  std::string error;
  // A second load replaces the first module, so pointers returned earlier must not be used after
  // it.
  module_ = Module::Load(host, path, &error);
  if (module_ == nullptr) ADD_FAILURE() << "cannot load " << path << ": " << error;
  return module_.get();
}

Module* HostTest::LinkModule(const EntryPoints& entries) {
  std::string error;
  module_ = Module::Link(host, entries, &error);
  if (module_ == nullptr) ADD_FAILURE() << "cannot use the linked module: " << error;
  return module_.get();
}

void HostTest::TearDown() {
  const EntryPoints* entries = module_ ? &module_->Entries() : &watched_;
  // Has to come before the reset, since entries may point into the module and CanUnloadNow runs
  // its code.
  EXPECT_TRUE(AllGivenBack(host, entries));
  module_.reset();
}

}  // namespace zel::host
