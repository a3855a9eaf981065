/*
 * Creates the class's registration object, lets it register with the host's registry and checks
 * the outcome from two sides: the journal of calls in their order, and the entries and values the
 * registry kept. Register wraps the journal around that one call, and Calls filters the lines the
 * tests compare. Planned faults then stop the sequence at chosen points to show that it ends there
 * and that nothing is rolled back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/class_registry.h"
#include "platform/host/host_results.h"
#include <zel/module_interfaces.h>
#include "tests/support/module_fixture.h"

namespace zel {
namespace {

std::string Id(const Guid& id) { return host::FormatGuid(id); }

class RegistrationTest : public testing::ModuleTest {
 protected:
  // The journal runs during Register alone, so creating and releasing the registration object
  // leave no lines in it.
  Result Register(uint32_t context) {
    auto* registration = Create<ClassRegistration>(IID_ClassRegistration);
    EXPECT_NE(registration, nullptr);
    // A fatal assertion cannot be used in a function that returns a value. This code is neither Ok
    // nor the refusal planned below, so the calling test fails as well.
    if (registration == nullptr) return ErrNotSupported;
    host.journal.Start();
    const Result r = registration->Register(host.Registry(), context);
    host.journal.Stop();
    registration->Release();
    return r;
  }

  std::vector<std::string> Calls() const {
    return host.journal.Matching({"Registry.", "Dictionary."});
  }

  static std::string Entry(uint32_t context, const Guid& interfaceId) {
    return "Registry.CreateEntry(" + std::to_string(context) + "," + Id(interfaceId) + ")";
  }
  static std::string Text(const char* key, const char* value) {
    return std::string("Dictionary.Put(9,\"") + key + "\",\"" + value + "\",0)";
  }
};

// In the order in which they are written, because the tests compare the list with Keys() element
// by element.
const std::vector<std::string> kFormatTexts = {"Name", "Format", "FileCreator",
                                               "FileTypes", "MacScrapTypes", "FileExts"};

TEST_F(RegistrationTest, WritesFourEntriesAndEightValuesInOrder) {
  // The context is an arbitrary number that has to turn up unchanged in each CreateEntry call.
  ASSERT_EQ(Register(0x1234), Ok);
  const auto calls = Calls();
  // Four entries plus 6 + 1 + 1 values make 12 calls; the shutdown entry has no values.
  ASSERT_EQ(calls.size(), 12u) << host.journal.Text();
  EXPECT_EQ(calls[0], Entry(0x1234, IID_FormatIdentity));
  EXPECT_EQ(calls[1], Text("Name", "ZEL"));
  EXPECT_EQ(calls[2], Text("Format", "kTavCfFormat_ZEL"));
  EXPECT_EQ(calls[3], Text("FileCreator", "????"));
  EXPECT_EQ(calls[4], Text("FileTypes", "ZEL "));
  EXPECT_EQ(calls[5], Text("MacScrapTypes", "ZEL "));
  EXPECT_EQ(calls[6], Text("FileExts", "*.zel"));
  EXPECT_EQ(calls[7], Entry(0x1234, IID_SoundReader));
  // rfind with position 0 is a test for a prefix. The rest of the line describes the block, whose
  // exact bytes are compared further down.
  EXPECT_EQ(calls[8].rfind("Dictionary.Put(8,\"UnderstoodReceptors\",", 0), 0u) << calls[8];
  EXPECT_EQ(calls[9], Entry(0x1234, IID_SoundWriter));
  EXPECT_EQ(calls[10].rfind("Dictionary.Put(8,\"ProvidedReceptors\",", 0), 0u) << calls[10];
  EXPECT_EQ(calls[11], Entry(0x1234, IID_ModuleShutdown));

  // What the registry kept, with the blocks' exact bytes and sizes.
  const auto& registry = host.RegistryObject();
  ASSERT_EQ(registry.Entries().size(), 4u);
  for (const auto& entry : registry.Entries()) EXPECT_EQ(entry.classId, ZelImporter);
  const auto* identity = registry.Find(ZelImporter, IID_FormatIdentity);
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->Keys(), kFormatTexts);
  EXPECT_EQ(identity->Text("FileTypes"), "ZEL ");

  // A receptor list is its ids laid end to end at 16 bytes each, with no count or terminator, so
  // the reader's two make 32 bytes.
  const auto bytesOf = [](std::initializer_list<Guid> ids) {
    std::vector<uint8_t> bytes;
    for (const Guid& id : ids) bytes.insert(bytes.end(), id.bytes, id.bytes + 16);
    return bytes;
  };
  const auto* reader = registry.Find(ZelImporter, IID_SoundReader);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Bytes("UnderstoodReceptors"),
            bytesOf({IID_SoundReceptor, IID_SoundStreamReceptor}));
  const auto* writer = registry.Find(ZelImporter, IID_SoundWriter);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->Bytes("ProvidedReceptors"), bytesOf({IID_SoundReceptor}));
  const auto* shutdown = registry.Find(ZelImporter, IID_ModuleShutdown);
  ASSERT_NE(shutdown, nullptr);
  EXPECT_TRUE(shutdown->Keys().empty());
  EXPECT_EQ(registry.FormatNames(), std::vector<std::string>{"kTavCfFormat_ZEL"});
}

TEST_F(RegistrationTest, AFailingCallEndsRegisterWithItsResultAndKeepsWhatWasWritten) {
  constexpr Result kRefused = 0x80045555;
  struct Case {
    const char* name;
    void (*plan)(host::FaultPlan&);
    // The failing call is in the journal too. For Format that is CreateEntry, Put of Name and Put
    // of Format, 3 calls; for the second CreateEntry it is 1 + 6 + 1 = 8.
    size_t callsMade;
  } cases[] = {
      {"Put of Format", [](host::FaultPlan& f) { f.FailKey("Dictionary.Put", "Format", kRefused); },
       3},
      {"second CreateEntry", [](host::FaultPlan& f) { f.FailNth("Registry.CreateEntry", 2, kRefused); },
       8},
      {"first CreateEntry", [](host::FaultPlan& f) { f.FailNth("Registry.CreateEntry", 1, kRefused); },
       1},
      {"last CreateEntry", [](host::FaultPlan& f) { f.FailNth("Registry.CreateEntry", 4, kRefused); },
       12},
  };
  for (const auto& c : cases) {
    host.journal.Clear();
    host.RegistryObject().Clear();
    // Clearing also restarts the call numbers: the 2 in FailNth has to mean the second CreateEntry
    // of this case, whatever earlier cases called.
    host.faults.Clear();
    c.plan(host.faults);
    EXPECT_EQ(Register(7), kRefused) << c.name;
    EXPECT_EQ(Calls().size(), c.callsMade) << c.name << "\n" << host.journal.Text();
  }
  // The second CreateEntry failed after entry 1 was complete: it stays.
  host.RegistryObject().Clear();
  host.faults.Clear();
  host.faults.FailNth("Registry.CreateEntry", 2, kRefused);
  EXPECT_EQ(Register(7), kRefused);
  const auto* identity = host.RegistryObject().Find(ZelImporter, IID_FormatIdentity);
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->Keys(), kFormatTexts);
  // The refused entry itself leaves no trace in the registry.
  EXPECT_EQ(host.RegistryObject().Find(ZelImporter, IID_SoundReader), nullptr);
}

TEST_F(RegistrationTest, RegisteringAgainRepeatsTheSameCalls) {
  ASSERT_EQ(Register(1), Ok);
  const auto first = Calls();
  // Only the journal is cleared. The entries of the first round stay in the registry and must not
  // change what the second round does.
  host.journal.Clear();
  ASSERT_EQ(Register(1), Ok);
  EXPECT_EQ(Calls(), first);
}

}  // namespace
}  // namespace zel
