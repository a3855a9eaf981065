/*
 * Checks how a host takes on a module, either linked in through its entry points or loaded from a
 * file, and then creates instances and asks them for interfaces. The fake module's counters and
 * owner pointers show from the inside what the host did. Reference counts tie the steps together:
 * an interface object keeps its instance alive and the module from unloading until it is released.
 * AllGivenBack reports whatever a host or module still has outstanding.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host/instance.h"
#include "platform/host/testing/host_test.h"
#include <zel/identifiers.h>
#include "tests/host/fake_module.h"

namespace zel::host {
namespace {

using fake::FakeClass;
using fake::FakeThing;
using fake::IID_FakeRefused;
using fake::IID_FakeThing;

TEST_F(HostTest, ReadsTheClassTableAndGivesTheArrayBack) {
  Module* module = LinkModule(fake::FakeEntryPoints());
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(module->Classes().size(), 2u);
  EXPECT_EQ(module->Classes()[0].classId, FakeClass);
  EXPECT_EQ(module->Classes()[1].interfaceId, IID_FakeRefused);
  EXPECT_TRUE(module->Offers(FakeClass, IID_FakeThing));
  // The class comes first and the interface second; the same two IDs swapped are not an offer.
  EXPECT_FALSE(module->Offers(IID_FakeThing, FakeClass));
  ASSERT_NE(module->Form(NullId), nullptr);
  // The null ID picks the module's form for FakeClass, which lets later tests create an instance
  // without naming a class.
  EXPECT_EQ(module->Form(NullId), module->Form(FakeClass));
  // The class array was allocated through the host, so a zero here shows that it was freed once
  // the table had been read.
  EXPECT_EQ(host.books.OutstandingAllocations(), 0u);
}

TEST_F(HostTest, InstanceHeaderIsTheInstancesUnknown) {
  Module* module = LinkModule(fake::FakeEntryPoints());
  ASSERT_NE(module, nullptr);
  // The fake module's state outlives a single test, so the counts are compared with what they were
  // before.
  uint32_t inits = fake::State().initCalls, terms = fake::State().termCalls;
  InstanceRef instance;
  ASSERT_EQ(module->CreateInstance(FakeClass, &instance), 0u);
  InstanceRecord* record = instance->Allocation();
  EXPECT_EQ(record->Header.Callback, host.Callback());
  EXPECT_EQ(record->Header.Allocator, host.Allocator());
  // The two lookups go opposite ways: from the record to the instance's object, and from that
  // object back to the host's Instance.
  EXPECT_EQ(InstanceOf(record), instance->Object());
  EXPECT_EQ(Instance::From(instance->Object()), instance.Get());
  uint32_t mark;
  // The module's own data starts right behind the header in the same record. Copying the bytes out
  // reads the mark without assuming its alignment or type.
  std::memcpy(&mark, reinterpret_cast<uint8_t*>(record) + sizeof(InstanceHeader), 4);
  EXPECT_EQ(mark, fake::InitMark);
  EXPECT_EQ(fake::State().initCalls, inits + 1);
  EXPECT_EQ(instance->References(), 1u);
  // This drops the one reference counted above, and the module's terminate call runs within the
  // reset.
  instance.Reset();
  EXPECT_EQ(fake::State().termCalls, terms + 1);
}

// Every interface object holds two instance references, and QueryInterface
// reaches the module only for the class's own interfaces.
TEST_F(HostTest, InstanceHandsOutTheClassesInterfaces) {
  Module* module = LinkModule(fake::FakeEntryPoints());
  ASSERT_NE(module, nullptr);
  InstanceRef instance;
  ASSERT_EQ(module->CreateInstance(NullId, &instance), 0u);
  Ref<FakeThing> thing = instance->Interface<FakeThing>(IID_FakeThing);
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->Owner(), instance->Allocation());
  // One reference is the InstanceRef's and two belong to the interface object.
  EXPECT_EQ(instance->References(), 3u);
  {
    Ref<FakeThing> copy = Ref<FakeThing>::Share(thing.Get());
    // Sharing an existing interface object adds one reference to the instance, not another two.
    EXPECT_EQ(instance->References(), 4u);
  }
  EXPECT_EQ(module->CanUnloadNow(), ErrInstancesAlive);

  // The first ID is in the module's class table but the module turns it down; the other two are
  // not interfaces of the class.
  struct Case {
    const char* name;
    Guid id;
    Result expected;
  } cases[] = {{"reported but refused by the module", IID_FakeRefused, ErrNoInterface},
               {"not the class's", IID_SoundReader, ErrNoInterface},
               {"the class ID itself", FakeClass, ErrNoInterface}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<Unknown> object;
    EXPECT_EQ(instance->Query(c.id, &object), c.expected);
    EXPECT_FALSE(object);
  }
  thing.Reset();
  // Releasing the interface object gives back both of its references, from 3 down to 1.
  EXPECT_EQ(instance->References(), 1u);
  // The instance is still alive here, yet the module may unload: it is held back by its interface
  // objects, not by the instance.
  EXPECT_EQ(module->CanUnloadNow(), 0u);
}

TEST_F(HostTest, InstanceQueryInterfaceCanBeFaulted) {
  Module* module = LinkModule(fake::FakeEntryPoints());
  ASSERT_NE(module, nullptr);
  InstanceRef instance;
  ASSERT_EQ(module->CreateInstance(NullId, &instance), 0u);
  // The fault is tied to one interface ID in its text form and set for a single failure, so the
  // same query succeeds the second time.
  host.faults.FailKey("Instance.QueryInterface", FormatGuid(IID_FakeThing), ErrOutOfMemory, 1);
  Ref<FakeThing> thing;
  EXPECT_EQ(instance->Query(IID_FakeThing, &thing), ErrOutOfMemory);
  EXPECT_FALSE(thing);
  EXPECT_EQ(instance->Query(IID_FakeThing, &thing), 0u);
  EXPECT_TRUE(thing);
}

// The fixture's check: a module object still alive keeps the instance,
// its record and DllCanUnloadNow from coming back.
TEST(ModuleCheckTest, ALeakedInterfaceObjectIsReported) {
  Host host;
  std::string error;
  std::unique_ptr<Module> module = Module::Link(host, fake::FakeEntryPoints(), &error);
  ASSERT_NE(module, nullptr) << error;
  InstanceRef instance;
  ASSERT_EQ(module->CreateInstance(NullId, &instance), 0u);
  // Detach gives up the Ref's ownership, so nothing releases the object until the explicit Release
  // below.
  FakeThing* leaked = instance->Interface<FakeThing>(IID_FakeThing).Detach();
  // The test's own reference goes, but those of the leaked object keep the instance and its record
  // in being.
  instance.Reset();

  ::testing::AssertionResult check = AllGivenBack(host, &module->Entries());
  EXPECT_FALSE(check);
  std::string message = check.message();
  EXPECT_NE(message.find("DllCanUnloadNow answered ErrInstancesAlive"), std::string::npos);
  EXPECT_NE(message.find("Instance #"), std::string::npos) << message;
  EXPECT_NE(message.find("allocation of"), std::string::npos);

  // Releasing the one leaked object is enough to bring back the instance, its allocation and the
  // module's consent to unload.
  leaked->Release();
  EXPECT_TRUE(AllGivenBack(host, &module->Entries()));
}

TEST(ModuleCheckTest, AFailingClassInfoAllocationFailsTheLoad) {
  Host host;
  // The first allocation during linking is the one for the class array, so the module's
  // DllGetClassInfo is what fails.
  host.faults.FailNth("HostAllocator.Alloc", 1, ErrOutOfMemory);
  std::string error;
  EXPECT_EQ(Module::Link(host, fake::FakeEntryPoints(), &error), nullptr);
  EXPECT_NE(error.find("DllGetClassInfo answered ErrOutOfMemory"), std::string::npos) << error;
  // Linking gave no module, so there are no entry points to pass to the check.
  EXPECT_TRUE(AllGivenBack(host, nullptr));
}

TEST_F(HostTest, LoadsAModuleFromItsFile) {
  Module* module = LoadModule(ZEL_HOST_FAKE_MODULE_PATH);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->Classes().size(), 2u);
  InstanceRef instance;
  ASSERT_EQ(module->CreateInstance(FakeClass, &instance), 0u);
  Ref<FakeThing> thing = instance->Interface<FakeThing>(IID_FakeThing);
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->Owner(), instance->Allocation());
  // The loaded copy counts its own objects, apart from the linked-in one.
  EXPECT_EQ(module->CanUnloadNow(), ErrInstancesAlive);
  EXPECT_EQ(fake::FakeEntryPoints().CanUnloadNow(), 0u);
}

TEST(ModuleLoadTest, ReportsWhyAModuleCannotBeLoaded) {
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  } cases[] = {
      {"missing file", "no_such_module_here.so", "no_such_module_here"},
      {"missing export", ZEL_HOST_FAKE_MODULE_INCOMPLETE_PATH, "does not export DllGetClassObject"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new host, so the final check sees only what that one load left behind.
    Host host;
    std::string error;
    EXPECT_EQ(Module::Load(host, c.path, &error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(AllGivenBack(host, nullptr));
  }
}

}  // namespace
}  // namespace zel::host
