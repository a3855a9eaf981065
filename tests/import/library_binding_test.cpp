/*
 * Checks how the header step binds the codec library and how the shutdown hook releases it. A
 * parse binds on demand: it asks the host for its module info, hands InitLibrary a path derived
 * from the host's module, then has the file identified. The binding belongs to the module, so
 * instances share it, and a Shutdown through one of them ends it for the others. The library is a
 * double that logs its calls and keeps the record it was given; its statuses, like the host's
 * faults, are set by the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "import_fixture.h"
#include "platform/host/host_results.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zel {
namespace {

using testing::CodecLibrary;

std::string ProgramFileName() {
  char name[4096] = {};
#if defined(_WIN32)
  GetModuleFileNameA(nullptr, name, sizeof name - 1);
#else
  // readlink adds no terminator; the zeroed buffer and the byte held back supply it. A name that
  // cannot be read becomes an empty string.
  if (readlink("/proc/self/exe", name, sizeof name - 1) < 0) name[0] = '\0';
#endif
  return name;
}

// The record as the library saw it: the named fields, every other byte clear.
void ExpectFreshInitRecord(LibraryInitRecord record) {
  EXPECT_EQ(uint32_t{record.Size}, 98u);
  EXPECT_EQ(uint32_t{record.Version}, 0x00010006u);
  EXPECT_EQ(uint32_t{record.Flags}, 0x00010000u);
  EXPECT_NE(record.FolderPath.Get(), nullptr);
  // Clearing the fields already checked lets one memcmp against a zeroed record catch a stray
  // value in the rest. The record came by value, so the caller's copy keeps its fields.
  record.Size = 0;
  record.Version = 0;
  record.Flags = 0;
  record.FolderPath.Set(nullptr);
  const LibraryInitRecord zero{};
  EXPECT_EQ(0, std::memcmp(&record, &zero, sizeof zero));
}

class LibraryBindingTest : public testing::ImportTest {
 protected:
  Result ParseCanonical(bool journal = false) {
    return Parse(testing::CanonicalFile(testing::RiffBuilder::Format{},
                                        std::vector<uint8_t>(16, 0x22)),
                 journal);
  }
  size_t Count(const std::string& call) const {
    size_t n = 0;
    // Matches by prefix, so a call can be counted without spelling out its arguments, and covers
    // what was logged since the list was last emptied.
    for (const auto& c : CodecLibrary().calls) n += c.rfind(call, 0) == 0;
    return n;
  }
};

TEST_F(LibraryBindingTest, HeaderStepCallsHostAndLibraryInOrder) {
  ASSERT_EQ(Parse(testing::CanonicalFile(testing::RiffBuilder::Format{},
                                        std::vector<uint8_t>(16, 0x22)),
                  true),
            Ok);
  // The walk's own reads are filtered out; Seek(0) is kept to show that the file is rewound before
  // the binding starts.
  const auto calls = host.journal.Matching({"HostCallback.", "HostModuleInfo.", "Codec.",
                                            "HostStream.Seek(0)"});
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "HostStream.Seek(0)",
                       "HostCallback.QueryInterface(" + host::FormatGuid(IID_HostModuleInfo) + ")",
                       "HostModuleInfo.GetHostModule()", "Codec.InitLibrary",
                       "Codec.IdentifyFile", "Codec.GetCodecInfo(24301,0)"}))
      << host.journal.Text();

  ExpectFreshInitRecord(CodecLibrary().initRecord);
  // Nothing points at the folder text once the binding is done.
  EXPECT_EQ(LibraryInitRecordOf().FolderPath.Get(), nullptr);
  // The host names its program; the library is told the folder it lies in.
  const std::string program = ProgramFileName();
  const std::string& folder = CodecLibrary().folder;
  ASSERT_FALSE(folder.empty());
#if defined(_WIN32)
  // The folder must be followed by a backslash in the program's name and no other backslash may
  // come later, so the cut was made at the last one.
  EXPECT_EQ(program.substr(0, folder.size() + 1), folder + "\\");
  EXPECT_EQ(program.find('\\', folder.size() + 1), std::string::npos);
#else
  EXPECT_EQ(folder, program);
#endif
  EXPECT_TRUE(LibraryBound());
  EXPECT_EQ(LibraryHandle(), CodecLibrary().handle);
  EXPECT_EQ(uint16_t{LibraryInitRecordOf().CodecCount}, 1u);
}

TEST_F(LibraryBindingTest, BindsOncePerModuleAndAgainAfterShutdown) {
  ASSERT_EQ(ParseCanonical(), Ok);
  ASSERT_EQ(ParseCanonical(), Ok);
  EXPECT_EQ(Count("InitLibrary"), 1u);

  // Another instance uses the same binding.
  host::InstanceRef other;
  ASSERT_EQ(module->CreateInstance(ZelImporter, &other), Ok);
  {
    auto source = host.MemoryFile(
        testing::CanonicalFile(testing::RiffBuilder::Format{}, std::vector<uint8_t>(8, 0)));
    auto stream = testing::OpenReadStream(host, source.Get());
    auto reader = other->Interface<SoundReader>(IID_SoundReader);
    ASSERT_TRUE(reader && stream);
    EXPECT_EQ(reader->ParseHeader(stream.Get(), &other->Allocation()->Description), Ok);
    EXPECT_EQ(Count("InitLibrary"), 1u);
    // Two parses by the first instance and one by this one.
    EXPECT_EQ(Count("IdentifyFile"), 3u);
  }

  // The hook of the second instance unbinds for the whole module.
  auto hook = other->Interface<ModuleShutdown>(IID_ModuleShutdown);
  ASSERT_TRUE(hook);
  CodecLibrary().calls.clear();
  EXPECT_EQ(hook->Shutdown(), Ok);
  EXPECT_EQ(CodecLibrary().calls, std::vector<std::string>{"ExitLibrary(24301)"});
  EXPECT_FALSE(LibraryBound());
  EXPECT_EQ(hook->Shutdown(), Ok);
  EXPECT_EQ(CodecLibrary().calls.size(), 1u) << "an unbound library is not called";

  ASSERT_EQ(ParseCanonical(), Ok);
  // Entry 0 is still the ExitLibrary of the hook, since the list was cleared just before it and
  // the second Shutdown added nothing.
  EXPECT_EQ(CodecLibrary().calls.at(1), "InitLibrary");
  EXPECT_EQ(CodecLibrary().calls.at(2), "IdentifyFile");
}

// The module's record outlives a binding; what the library wrote into it
// last time is not shown to it again.
TEST_F(LibraryBindingTest, ABindingAfterShutdownStartsFromAClearedRecord) {
  CodecLibrary().codecCount = 5;
  // Makes the double leave marks in the record, so that a second binding which reused it as it
  // stood would fail the byte comparison below.
  CodecLibrary().initScribble = 0xEE;
  ASSERT_EQ(ParseCanonical(), Ok);
  ASSERT_EQ(uint16_t{LibraryInitRecordOf().CodecCount}, 5u);
  ASSERT_EQ(Shutdown(), Ok);

  CodecLibrary().codecCount = 1;
  CodecLibrary().initScribble = 0;
  ASSERT_EQ(ParseCanonical(), Ok);
  EXPECT_EQ(Count("InitLibrary"), 2u);
  ExpectFreshInitRecord(CodecLibrary().initRecord);
  EXPECT_EQ(uint16_t{LibraryInitRecordOf().CodecCount}, 1u);
}

// Journal lines of host objects name each object by a serial ("#3"); the
// order of calls is what matters here.
std::vector<std::string> WithoutSerials(std::vector<std::string> lines) {
  for (auto& line : lines) {
    const size_t hash = line.find('#');
    if (hash == std::string::npos) continue;
    const size_t end = line.find_first_not_of("0123456789", hash + 1);
    // "HostModuleInfo#3.Release()" becomes "HostModuleInfo#n.Release()". If the digits run to the
    // end of the line, end is npos and replace stops where the string does.
    line.replace(hash, end - hash, "#n");
  }
  return lines;
}

// The module info serves the binding alone: it goes back once the library has
// been called, or once the host could not name its module, never before.
TEST_F(LibraryBindingTest, HostModuleInfoIsReleasedAfterInitLibrary) {
  constexpr Result kRefused = 0x80048888;
  const std::string infoQuery =
      "HostCallback.QueryInterface(" + host::FormatGuid(IID_HostModuleInfo) + ")";
  struct Case {
    const char* name;
    uint16_t initStatus;
    bool hostModuleFails;
    Result result;
    std::vector<std::string> journal;
  } cases[] = {
      {"library binds", 0, false, Ok,
       {infoQuery, "HostModuleInfo.GetHostModule()", "Codec.InitLibrary",
        "HostModuleInfo#n.Release()"}},
      {"library refuses", 2, false, ErrCodecLibrary,
       {infoQuery, "HostModuleInfo.GetHostModule()", "Codec.InitLibrary",
        "HostModuleInfo#n.Release()"}},
      {"host module not named", 0, true, kRefused,
       {infoQuery, "HostModuleInfo.GetHostModule()", "HostModuleInfo#n.Release()"}},
  };
  for (const auto& c : cases) {
    // A binding left by the round before would let this parse skip the host and InitLibrary, so
    // each case has to start unbound.
    if (LibraryBound()) {
      EXPECT_EQ(Shutdown(), Ok);
    }
    host.faults.Clear();
    if (c.hostModuleFails) host.faults.FailNth("HostModuleInfo.GetHostModule", 1, kRefused);
    CodecLibrary().initStatus = c.initStatus;
    host.journal.Clear();
    EXPECT_EQ(ParseCanonical(true), c.result) << c.name;
    // The query line begins with HostCallback, so it needs a filter of its own beside
    // HostModuleInfo.
    EXPECT_EQ(WithoutSerials(host.journal.Matching(
                  {"HostModuleInfo", "Codec.InitLibrary", infoQuery})),
              c.journal)
        << c.name << "\n"
        << host.journal.Text();
  }
}

TEST_F(LibraryBindingTest, ShutdownWithoutBindingCallsNothing) {
  EXPECT_EQ(Shutdown(), Ok);
  EXPECT_TRUE(CodecLibrary().calls.empty());
}

TEST_F(LibraryBindingTest, ShutdownHandsBackTheReleaseStatusAndUnbindsAnyway) {
  ASSERT_EQ(ParseCanonical(), Ok);
  // The status comes back as ErrCodecLibrary, yet the binding is dropped. TearDown relies on that:
  // were the library still bound, it would call Shutdown again and expect Ok.
  CodecLibrary().exitStatus = 3;
  EXPECT_EQ(Shutdown(), ErrCodecLibrary);
  EXPECT_FALSE(LibraryBound());
}

TEST_F(LibraryBindingTest, AFailedBindingLeavesTheModuleUnboundAndIsTriedAgain) {
  constexpr Result kRefused = 0x80048888;
  struct Case {
    const char* name;
    void (*plan)(host::FaultPlan&, testing::CodecLibraryDouble&);
    Result result;
    // The host is asked before the library, so a refusal by the host means 0 calls; the refusing
    // library has been called once.
    size_t initCalls;
  } cases[] = {
      {"no module info",
       [](host::FaultPlan& f, testing::CodecLibraryDouble&) {
         f.FailKey("HostCallback.QueryInterface", host::FormatGuid(IID_HostModuleInfo), kRefused);
       },
       kRefused, 0},
      {"host module not named",
       [](host::FaultPlan& f, testing::CodecLibraryDouble&) {
         f.FailNth("HostModuleInfo.GetHostModule", 1, kRefused);
       },
       kRefused, 0},
      {"library refuses",
       [](host::FaultPlan&, testing::CodecLibraryDouble& lib) { lib.initStatus = 2; },
       ErrCodecLibrary, 1},
  };
  for (const auto& c : cases) {
    host.faults.Clear();
    // Empties the call log too, so the InitLibrary of the previous round's second attempt is not
    // counted here.
    testing::ResetCodecLibrary();
    c.plan(host.faults, CodecLibrary());
    EXPECT_EQ(ParseCanonical(), c.result) << c.name;
    EXPECT_FALSE(LibraryBound()) << c.name;
    EXPECT_EQ(Count("InitLibrary"), c.initCalls) << c.name;
    EXPECT_EQ(Count("IdentifyFile"), 0u) << c.name;

    host.faults.Clear();
    CodecLibrary().initStatus = 0;
    EXPECT_EQ(ParseCanonical(), Ok) << c.name;
    EXPECT_TRUE(LibraryBound()) << c.name;
    // Without this the next round would find the library bound and not reach its planned failure.
    EXPECT_EQ(Shutdown(), Ok);
  }
}

}  // namespace
}  // namespace zel
