#pragma once

#include <gtest/gtest.h>

#include "platform/host/host_results.h"
#include "platform/host/instance.h"
#include "platform/host/testing/host_test.h"
#include "tests/support/linked_module.h"
#include <zel/identifiers.h>
#include "plugin/module/instance_record.h"
#include "plugin/module/live_object_count.h"

namespace zel::testing {

// A host with the module's code linked in and one instance of its class;
// TearDown checks that every book balances.
class ModuleTest : public host::HostTest {
 protected:
  void SetUp() override {
    module = LinkModule(host::LinkedEntryPoints());
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(module->CreateInstance(ZelImporter, &instance), Ok);
  }
  void TearDown() override {
    instance.Reset();
    HostTest::TearDown();
  }

  InstanceRecord* Record() const { return instance->Allocation(); }

  // The next call of the operation answers code; the host's own earlier calls
  // are already counted.
  void FailNext(const std::string& operation, Result code) {
    host.faults.FailNth(operation, host.faults.Calls(operation) + 1, code);
  }

  // An interface object made straight through the entry point, as the host
  // makes it; null when creation fails.
  template <class T = Unknown>
  T* Create(const Guid& interfaceId, Result* result = nullptr) {
    void* object = nullptr;
    const Result r = DllGetInterface(Record(), &ZelImporter, &interfaceId, &object);
    if (result != nullptr) *result = r;
    return static_cast<T*>(object);
  }

  host::Module* module = nullptr;
  host::InstanceRef instance;
};

}  // namespace zel::testing
