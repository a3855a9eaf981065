#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/host/module_loader.h"

namespace zel::host {

// Success when everything the module obtained has come back: no allocation,
// no handed-out object reference and no handle outstanding, no error in the
// books, and (when entries are given) DllCanUnloadNow answers 0. The failure
// message lists what is missing.
::testing::AssertionResult AllGivenBack(const Host& host, const EntryPoints* entries);

// A test with a host of its own whose books must balance when it ends.
// Objects the test holds must be locals of the test body (Ref, InstanceRef),
// so that they are gone when TearDown looks.
//
//   TEST_F(HostTest, ...) {
//     Module* module = LinkModule(LinkedEntryPoints());   // or LoadModule(path)
//     ASSERT_NE(module, nullptr);
//     InstanceRef instance;
//     ASSERT_EQ(module->CreateInstance(NullId, &instance), 0u);
//     ...
//   }
class HostTest : public ::testing::Test {
 protected:
  // The module is the fixture's until the test ends; null (with a failure
  // already reported) when it cannot be had.
  Module* LoadModule(const std::string& path);
  Module* LinkModule(const EntryPoints& entries);
  // Entry points whose DllCanUnloadNow TearDown asks, for a test that uses a
  // module's code without a Module.
  void WatchUnload(const EntryPoints& entries) { watched_ = entries; }

  void TearDown() override;

  Host host;

 private:
  std::unique_ptr<Module> module_;
  EntryPoints watched_;
};

}  // namespace zel::host
