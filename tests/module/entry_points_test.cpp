/*
 * Calls the module's exported Dll functions directly and checks their results, their
 * out-parameters and what the fixture's host saw of them. The class-info tests compare the
 * returned array byte for byte and see what a failed allocation leaves behind. The tests after
 * them look up the instance hooks and create interfaces by class and interface id, and the last
 * ones tie unloading to the objects still alive. Out-parameters get a recognisable value before a
 * call, so a refusal that wrote to them would show.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/module/entry_points.h"
#include "plugin/module/instance_hooks.h"
#include "tests/support/module_fixture.h"

namespace zel {
namespace {

using testing::ModuleTest;

// A copy of id with its last byte changed.
Guid Foreign(const Guid& id) {
  // Flipping one bit of byte 15 leaves the first fifteen bytes equal, so a comparison that stopped
  // short of all 16 would take the copy for the original.
  Guid other = id;
  other.bytes[15] ^= 0x01;
  return other;
}

// The bytes of one class-info record as the host reads them.
std::vector<uint8_t> RecordBytes(const Guid& classId, uint32_t classVersion,
                                 const Guid& interfaceId, uint32_t interfaceVersion) {
  std::vector<uint8_t> bytes(classId.bytes, classId.bytes + 16);
  // Versions go out lowest byte first: 1 becomes 01 00 00 00. With 16 bytes for each id, a record
  // comes to 16 + 4 + 16 + 4 = 40 bytes.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(classVersion >> (8 * i)));
  bytes.insert(bytes.end(), interfaceId.bytes, interfaceId.bytes + 16);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(interfaceVersion >> (8 * i)));
  return bytes;
}

// The order counts: the class-info test expects the records after the factory pair in this
// sequence. IID_ClassFactory is left out because class info lists it but DllGetInterface refuses
// to create it.
constexpr Guid kInterfaces[] = {IID_ClassRegistration, IID_FormatIdentity, IID_SoundReader,
                                IID_SoundStream,       IID_SoundWriter,    IID_SoundReceptor,
                                IID_ModuleShutdown};

using EntryPointsTest = ModuleTest;

TEST_F(EntryPointsTest, ClassInfoListsTheFactoryPairTheSevenInterfacesAndAZeroTerminator) {
  host.journal.Start();
  ClassInfoRecord* records = nullptr;
  ASSERT_EQ(DllGetClassInfo(host.Allocator(), &records), Ok);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(host.journal.Matching({"HostAllocator."}),
            std::vector<std::string>{"HostAllocator.Alloc(360)"});

  std::vector<uint8_t> expected = RecordBytes(ZelImporter, 1, IID_ClassFactory, 1);
  for (const Guid& id : kInterfaces) {
    const auto record = RecordBytes(ZelImporter, 1, id, 1);
    expected.insert(expected.end(), record.begin(), record.end());
  }
  // The terminator is one more whole record of zeros: (1 + 7 + 1) * 40 = 360 bytes, the size asked
  // of the allocator in a single call.
  expected.resize(expected.size() + sizeof(ClassInfoRecord), 0);
  ASSERT_EQ(expected.size(), 360u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(records);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 360), expected);
  host.Allocator()->Free(records);
}

TEST_F(EntryPointsTest, ClassInfoWithoutMemoryLeavesANullArray) {
  FailNext("HostAllocator.Alloc", ErrOutOfMemory);
  const uint32_t allocations = host.faults.Calls("HostAllocator.Alloc");
  // A non-null start value proves that the function itself stores null when it fails.
  ClassInfoRecord* records = reinterpret_cast<ClassInfoRecord*>(&records);
  EXPECT_EQ(DllGetClassInfo(host.Allocator(), &records), ErrOutOfMemory);
  EXPECT_EQ(records, nullptr);
  // The failed request is counted too, so a difference of one means it was not retried.
  EXPECT_EQ(host.faults.Calls("HostAllocator.Alloc"), allocations + 1);
}

TEST_F(EntryPointsTest, ClassFormAnswersForTheClassOrNoFilterOnly) {
  const Guid foreign = Foreign(ZelImporter);
  struct Case {
    const char* name;
    const Guid* classId;
    Result result;
  } cases[] = {
      {"class", &ZelImporter, Ok},
      {"null id", &NullId, Ok},
      {"null pointer", nullptr, Ok},
      {"last byte differs", &foreign, ErrNoClass},
      {"an interface id", &IID_SoundReader, ErrNoClass},
  };
  for (const auto& c : cases) {
    uint32_t size = 0xDEADBEEF;
    // The address of size is neither a hook nor null, so a write of either would show.
    InitInstanceHook init = reinterpret_cast<InitInstanceHook>(&size);
    TermInstanceHook term = reinterpret_cast<TermInstanceHook>(&size);
    EXPECT_EQ(DllGetClassForm(c.classId, &size, &init, &term), c.result) << c.name;
    if (c.result == Ok) {
      EXPECT_EQ(size, sizeof(InstanceRecord)) << c.name;
      EXPECT_EQ(init, &InitInstance) << c.name;
      EXPECT_EQ(term, &TermInstance) << c.name;
    } else {
      EXPECT_EQ(size, 0xDEADBEEF) << c.name;
      EXPECT_EQ(init, reinterpret_cast<InitInstanceHook>(&size)) << c.name;
      EXPECT_EQ(term, reinterpret_cast<TermInstanceHook>(&size)) << c.name;
    }
  }
}

TEST_F(EntryPointsTest, GetInterfaceCreatesEachOfTheSevenWithOrWithoutAClassFilter) {
  for (const Guid* classId : {&ZelImporter, &NullId}) {
    for (const Guid& id : kInterfaces) {
      void* object = nullptr;
      EXPECT_EQ(DllGetInterface(Record(), classId, &id, &object), Ok);
      ASSERT_NE(object, nullptr);
      // Zero means that creation gave the caller a single reference.
      EXPECT_EQ(static_cast<Unknown*>(object)->Release(), 0u);
    }
  }
}

TEST_F(EntryPointsTest, GetInterfaceRefusesWhatTheTableDoesNotCreate) {
  const Guid foreignClass = Foreign(ZelImporter);
  const Guid foreignReader = Foreign(IID_SoundReader);
  struct Case {
    const char* name;
    const Guid* classId;
    const Guid* interfaceId;
  } cases[] = {
      {"class-factory pair", &ZelImporter, &IID_ClassFactory},
      {"foreign class", &foreignClass, &IID_SoundReader},
      {"interface differing in its last byte", &ZelImporter, &foreignReader},
      {"a receptor kind the class does not implement", &ZelImporter, &IID_SoundStreamReceptor},
      {"no interface", &ZelImporter, nullptr},
  };
  for (const auto& c : cases) {
    // The variable holds its own address, a non-null mark that stays only if the refusal writes
    // nothing. Running out of memory is different: the interface object tests expect null there.
    void* object = &object;
    EXPECT_EQ(DllGetInterface(Record(), c.classId, c.interfaceId, &object), ErrNoInterface)
        << c.name;
    EXPECT_EQ(object, &object) << c.name;
  }
  EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(EntryPointsTest, CanUnloadOnlyWhenNoObjectIsAlive) {
  EXPECT_EQ(DllCanUnloadNow(), Ok);
  Unknown* first = Create(IID_SoundReader);
  Unknown* second = Create(IID_ModuleShutdown);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(DllCanUnloadNow(), ErrInstancesAlive);
  first->Release();
  // One of the two objects is still alive, so the first Release must not be enough.
  EXPECT_EQ(DllCanUnloadNow(), ErrInstancesAlive);
  second->Release();
  EXPECT_EQ(DllCanUnloadNow(), Ok);
}

TEST_F(EntryPointsTest, ClassObjectIsAlwaysRefusedAndTouchesNothing) {
  void* object = &object;
  EXPECT_EQ(DllGetClassObject(&ZelImporter, &IID_ClassFactory, &object), ErrNoClass);
  EXPECT_EQ(object, &object);
  // Null pointers get the same answer, so the refusal has to come before an argument is
  // dereferenced.
  EXPECT_EQ(DllGetClassObject(nullptr, nullptr, nullptr), ErrNoClass);
}

}  // namespace
}  // namespace zel
