/*
 * Runs one set of lifetime tests over the seven interface objects of the class, then tests the
 * sound writer's creation alone, as it can fail in more ways. Objects come from the fixture's
 * Create or from DllGetInterface. The tests then compare three ledgers: the instance's AddRef and
 * Release calls, the host's outstanding allocations and the module's live object count. Faults
 * planned in the host drive the failure paths, after which the ledgers must balance again.
 */
#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <string>

#include "platform/host/host_results.h"
#include "tests/support/module_fixture.h"

namespace zel {
namespace {

struct Interface {
  const char* name;
  Guid id;
};

// googletest finds this overload by argument type and prints the name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const Interface& i, std::ostream* out) { *out << i.name; }

constexpr Interface kInterfaces[] = {
    {"ClassRegistration", IID_ClassRegistration}, {"FormatIdentity", IID_FormatIdentity},
    {"SoundReader", IID_SoundReader},             {"SoundStream", IID_SoundStream},
    {"SoundWriter", IID_SoundWriter},             {"SoundReceptor", IID_SoundReceptor},
    {"ModuleShutdown", IID_ModuleShutdown}};

// Every interface object of the class, one test instance each.
class InterfaceObjectTest : public testing::ModuleTest,
                            public ::testing::WithParamInterface<Interface> {
 protected:
  const Guid& Id() const { return GetParam().id; }
  // Both counters run on from whatever the fixture did before, so the tests take a reading first
  // and compare differences.
  uint32_t InstanceAddRefs() const { return instance->AddRefCalls(); }
  uint32_t InstanceReleases() const { return instance->ReleaseCalls(); }
};

TEST_P(InterfaceObjectTest, CreationAndReleaseTakeAndGiveBackExactlyWhatTheyUse) {
  const uint32_t addRefs = InstanceAddRefs(), releases = InstanceReleases();
  const size_t allocations = host.books.OutstandingAllocations();

  Unknown* object = Create(Id());
  ASSERT_NE(object, nullptr);
  // Creating one object costs two references on the instance, and the last Release has to give
  // both back.
  EXPECT_EQ(InstanceAddRefs() - addRefs, 2u);
  EXPECT_EQ(LiveObjectCount(), 1u);
  // The books are asked by address, so the interface pointer must be the start of the allocated
  // block. After the release the same address serves as a lookup key and is not dereferenced.
  EXPECT_GT(host.books.AllocationSize(object), 0u);

  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(InstanceReleases() - releases, 2u);
  EXPECT_EQ(host.books.AllocationSize(object), 0u);
  EXPECT_EQ(host.books.OutstandingAllocations(), allocations);
  EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_P(InterfaceObjectTest, CountsFollowAddRefAndRelease) {
  const uint32_t addRefs = InstanceAddRefs(), releases = InstanceReleases();
  Unknown* object = Create(Id());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->AddRef(), 3u);
  EXPECT_EQ(object->Release(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);
  // Creation takes two references and the two AddRef calls add two more, 4 in all. The three
  // Release calls on the object must return the same 4, so the object's own count and the
  // instance's move together.
  EXPECT_EQ(InstanceAddRefs() - addRefs, 4u);
  EXPECT_EQ(InstanceReleases() - releases, 4u);
}

TEST_P(InterfaceObjectTest, QueryInterfaceIsTheInstancesAnswer) {
  Unknown* object = Create(Id());
  ASSERT_NE(object, nullptr);
  // Started after Create, so the journal holds the queries made below and nothing from the
  // creation.
  host.journal.Start();

  // The instance hands out a new object, even for this object's own interface.
  void* same = nullptr;
  ASSERT_EQ(object->QueryInterface(Id(), &same), Ok);
  EXPECT_NE(same, object);
  static_cast<Unknown*>(same)->Release();

  void* none = &none;
  // One query goes through the object and one straight to the instance. Both leave the same
  // journal line, so it does not matter which argument is evaluated first.
  EXPECT_EQ(object->QueryInterface(IID_SoundStreamReceptor, &none),
            instance->Object()->QueryInterface(IID_SoundStreamReceptor, &none));

  // A code that differs from the module's usual answers shows that the object passes the
  // instance's result on unchanged.
  constexpr Result kRefusal = 0x80047777;
  host.faults.FailKey("Instance.QueryInterface", host::FormatGuid(IID_FileService), kRefusal);
  void* refused = &refused;
  EXPECT_EQ(object->QueryInterface(IID_FileService, &refused), kRefusal);

  EXPECT_EQ(host.journal.Matching({"Instance.QueryInterface"}),
            (std::vector<std::string>{
                "Instance.QueryInterface(" + host::FormatGuid(Id()) + ")",
                "Instance.QueryInterface(" + host::FormatGuid(IID_SoundStreamReceptor) + ")",
                "Instance.QueryInterface(" + host::FormatGuid(IID_SoundStreamReceptor) + ")",
                "Instance.QueryInterface(" + host::FormatGuid(IID_FileService) + ")"}));
  object->Release();
}

TEST_P(InterfaceObjectTest, WithoutMemoryNothingIsTaken) {
  const uint32_t addRefs = InstanceAddRefs();
  FailNext("HostAllocator.Alloc", ErrOutOfMemory);
  Result result = Ok;
  void* object = &object;
  result = DllGetInterface(Record(), &ZelImporter, &Id(), &object);
  EXPECT_EQ(result, ErrOutOfMemory);
  EXPECT_EQ(object, nullptr);
  // AddRef calls are counted even if a Release follows, so an equal count means the instance was
  // not touched before the memory was there.
  EXPECT_EQ(InstanceAddRefs(), addRefs);
  EXPECT_EQ(LiveObjectCount(), 0u);
}

// std::new_handler is a plain function, so the handler reaches the test's
// fault plan through a pointer. Its first call frees too little; its second
// lifts the fault, as a host's handler that frees memory would.
host::FaultPlan* faultToLift = nullptr;
int newHandlerCalls = 0;
void LiftTheFaultOnTheSecondCall() {
  // Returning without lifting the fault makes the next attempt fail as well, which sends the
  // allocation back to the handler a second time.
  if (++newHandlerCalls == 2) faultToLift->Clear();
}

// Installs a new-handler for one scope and puts the earlier one back.
class NewHandlerScope {
 public:
  // std::set_new_handler returns the handler it replaces, and the destructor needs that one to
  // restore it.
  explicit NewHandlerScope(std::new_handler handler) : previous_(std::set_new_handler(handler)) {}
  ~NewHandlerScope() { std::set_new_handler(previous_); }

 private:
  std::new_handler previous_;
};

TEST_P(InterfaceObjectTest, AllocationRetriesWhileTheNewHandlerHelps) {
  const std::new_handler before = std::get_new_handler();
  host.faults.FailKey("HostAllocator.Alloc", "", ErrOutOfMemory);
  faultToLift = &host.faults;
  // The counter is global and the test runs once for each interface, so it has to start from zero
  // again.
  newHandlerCalls = 0;
  Unknown* object = nullptr;
  host.journal.Start();
  {
    // The handler is process-wide. The inner block confines it to the creation, so that the checks
    // below run with the earlier one back in place.
    const NewHandlerScope scope(LiftTheFaultOnTheSecondCall);
    object = Create(Id());
  }
  host.journal.Stop();
  faultToLift = nullptr;
  EXPECT_EQ(std::get_new_handler(), before);

  ASSERT_NE(object, nullptr);
  EXPECT_EQ(newHandlerCalls, 2);
  // Attempt, handler, attempt, handler, attempt: two failures and one success make three calls.
  EXPECT_EQ(host.journal.Matching({"HostAllocator.Alloc"}).size(), 3u) << host.journal.Text();
  EXPECT_EQ(LiveObjectCount(), 1u);
  EXPECT_EQ(object->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AllSeven, InterfaceObjectTest, ::testing::ValuesIn(kInterfaces),
                         [](const auto& info) { return std::string(info.param.name); });

using SoundWriterCreationTest = testing::ModuleTest;

// The writer cannot be made without its properties; the half-made object goes
// through the whole destruction.
TEST_F(SoundWriterCreationTest, FailsWithTheReasonItsPropertiesCouldNotBeMade) {
  constexpr Result kNoService = 0x80041111, kNoDictionary = 0x80042222;
  struct Case {
    const char* name;
    void (*plan)(host::FaultPlan&);
    Result result;
  } cases[] = {
      {"service refused",
       [](host::FaultPlan& f) {
         f.FailKey("HostCallback.CreateInstance", host::FormatGuid(IID_DictionaryService),
                   kNoService);
       },
       kNoService},
      {"dictionary refused",
       [](host::FaultPlan& f) {
         // FailNth takes a running call number, so the calls made so far plus one picks the next
         // call.
         f.FailNth("DictionaryService.NewDictionary", f.Calls("DictionaryService.NewDictionary") + 1,
                   kNoDictionary);
       },
       kNoDictionary},
  };
  for (const auto& c : cases) {
    host.faults.Clear();
    c.plan(host.faults);
    const uint32_t addRefs = instance->AddRefCalls(), releases = instance->ReleaseCalls();
    const size_t allocations = host.books.OutstandingAllocations();
    Result result = Ok;
    void* object = Create(IID_SoundWriter, &result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(object, nullptr) << c.name;
    // A failed writer still takes the usual two references. Equal releases and an unchanged
    // allocation count show that its destruction ran to the end.
    EXPECT_EQ(instance->AddRefCalls() - addRefs, 2u) << c.name;
    EXPECT_EQ(instance->ReleaseCalls() - releases, 2u) << c.name;
    EXPECT_EQ(host.books.OutstandingAllocations(), allocations) << c.name;
    EXPECT_EQ(LiveObjectCount(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace zel
