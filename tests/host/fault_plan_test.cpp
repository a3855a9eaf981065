#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/class_registry.h"
#include "platform/host/fault_plan.h"
#include "platform/host/host.h"
#include "plugin/module/identifiers.h"

namespace zel::host {
namespace {

struct Call {
  const char* operation;
  const char* key;
};

const Call kCalls[] = {
    {"Dictionary.Put", "Name"},   {"Dictionary.Put", "Format"}, {"HostStream.Read", ""},
    {"Dictionary.Put", "Format"}, {"HostStream.Read", ""},      {"Dictionary.Put", "FileExts"},
};

// The result of every call of kCalls under a plan.
std::vector<Result> RunCalls(FaultPlan& plan) {
  std::vector<Result> results;
  for (const Call& call : kCalls) results.push_back(plan.Check(call.operation, call.key));
  return results;
}

TEST(FaultPlanTest, FailsTheChosenCalls) {
  constexpr Result E = ErrOutOfMemory;
  struct Case {
    const char* name;
    void (*plan)(FaultPlan&);
    std::vector<Result> expected;
  } cases[] = {
      {"nothing planned", [](FaultPlan&) {}, {0, 0, 0, 0, 0, 0}},
      {"second read", [](FaultPlan& p) { p.FailNth("HostStream.Read", 2, E); }, {0, 0, 0, 0, E, 0}},
      {"third put", [](FaultPlan& p) { p.FailNth("Dictionary.Put", 3, E); }, {0, 0, 0, E, 0, 0}},
      {"every Put of Format",
       [](FaultPlan& p) { p.FailKey("Dictionary.Put", "Format", E); },
       {0, E, 0, E, 0, 0}},
      {"second Put of Format",
       [](FaultPlan& p) { p.FailKey("Dictionary.Put", "Format", E, 2); },
       {0, 0, 0, E, 0, 0}},
      {"third call of any kind", [](FaultPlan& p) { p.FailCall(3, E); }, {0, 0, E, 0, 0, 0}},
      {"an operation never called", [](FaultPlan& p) { p.FailNth("HostStream.Seek", 1, E); },
       {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultPlan plan;
    c.plan(plan);
    EXPECT_EQ(RunCalls(plan), c.expected);
  }
}

TEST(FaultPlanTest, CountsEveryCallSoASweepKnowsItsLength) {
  FaultPlan plan;
  RunCalls(plan);
  EXPECT_EQ(plan.TotalCalls(), 6u);
  EXPECT_EQ(plan.Calls("Dictionary.Put"), 4u);
  EXPECT_EQ(plan.Calls("HostStream.Read"), 2u);
  EXPECT_EQ(plan.Fired(), 0u);
  plan.FailNth("HostStream.Read", 1, ErrEndOfData);
  plan.Clear();
  EXPECT_EQ(RunCalls(plan), std::vector<Result>(6, 0));
}

TEST(FaultPlanTest, AFaultedHostCallDoesNothing) {
  Host host;
  host.faults.FailKey("Dictionary.Put", "Format", ErrBadFormat);
  Dictionary* entry = nullptr;
  ASSERT_EQ(host.Registry()->CreateEntry(0, ZelImporter, IID_FormatIdentity, &entry), 0u);
  EXPECT_EQ(entry->Put(kTypeText, "ZEL", 0, "Name"), 0u);
  EXPECT_EQ(entry->Put(kTypeText, "kTavCfFormat_ZEL", 0, "Format"), ErrBadFormat);
  EXPECT_TRUE(host.RegistryObject().FormatNames().empty());
  EXPECT_EQ(host.faults.Fired(), 1u);
}

TEST(FaultPlanTest, FaultedCallsLeaveNullOutParameters) {
  Host host;
  host.faults.FailNth("HostCallback.CreateInstance", 1, ErrOutOfMemory);
  host.faults.FailNth("HostCallback.QueryInterface", 1, ErrNoInterface);
  host.faults.FailNth("HostAllocator.Alloc", 1, ErrOutOfMemory);
  host.faults.FailNth("HandleService.AllocHandle", 1, ErrOutOfMemory);
  void* object = &host;
  EXPECT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_FileService, &object),
            ErrOutOfMemory);
  EXPECT_EQ(object, nullptr);
  object = &host;
  EXPECT_EQ(host.Callback()->QueryInterface(IID_HandleService, &object), ErrNoInterface);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(host.Allocator()->Alloc(16), nullptr);
  Ref<HandleService> handles;
  ASSERT_EQ(host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid()), 0u);
  EXPECT_EQ(handles->AllocHandle(16), 0u);
  handles.Reset();
  EXPECT_TRUE(host.books.Balanced()) << host.books.Report();
}

}  // namespace
}  // namespace zel::host
