/*
 * Tests the module's sound writer with a reader whose answers each test sets and a target held in
 * memory. The fixture creates the writer, a test gives it a FakeReader as source, and the write
 * tests then run an export. Results are judged by return codes, reference counts and the host's
 * journal, where the reader's calls and the host's own fall into one ordered list. The journal is
 * started just before the call under test and stopped after it, so set-up calls stay out of the
 * lists compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/dictionary.h"
#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/host_object.h"
#include <zel/module_interfaces.h>
#include "tests/support/module_fixture.h"

namespace zel {
namespace {

// Given out by the test's reader and by injected faults; getting it back shows that the writer
// passed the failure on unchanged.
constexpr Result kFault = 0x80041234;

// A reader with the kinds a test gives it. It notes the calls the writer
// makes in the host's journal and answers Push as told.
class FakeReader final : public host::HostObject<SoundReader> {
 public:
  FakeReader(host::Host& host, std::vector<Guid> kinds)
      : HostObject(host, "FakeReader", IID_SoundReader), kinds(std::move(kinds)) {}

  // The count is filled in even when countResult is a failure, so a writer that looked at the
  // count and not the result would be caught.
  Result ZEL_CALL CountReceptorKinds(uint32_t* count) override {
    Note("FakeReader.CountReceptorKinds()");
    *count = static_cast<uint32_t>(kinds.size());
    return countResult;
  }
  // The call is noted before anything can refuse it, so the journal shows failed reads too. A
  // refusal leaves *kind as it was.
  Result ZEL_CALL GetReceptorKind(uint32_t index, Guid* kind) override {
    Note("FakeReader.GetReceptorKind(" + std::to_string(index) + ")");
    if (kindResult != Ok) return kindResult;
    if (index >= kinds.size()) return ErrNotSupported;
    *kind = kinds[index];
    return Ok;
  }
  // The receptor arrives as an Unknown and is used directly as a SoundReceptor, so the writer must
  // pass the very pointer it got for that interface. One buffer is borrowed and given back before
  // pushResult is answered, so a failing push has used the receptor as well.
  Result ZEL_CALL Push(Unknown* receptor, const Guid& kind) override {
    Note("FakeReader.Push()");
    // Copied, because the reference need not outlive the call and the test looks at the kind
    // afterwards.
    pushedKind = kind;
    // A push as a reader makes it against the class's receptor.
    auto* r = reinterpret_cast<SoundReceptor*>(receptor);
    void* buffer = nullptr;
    uint32_t capacity = 0;
    r->GetBuffer(100, &buffer, &capacity);
    // A count of 0 gives the buffer back with nothing in it, which is why the target is expected
    // to stay empty.
    r->PutBuffer(buffer, 0);
    return pushResult;
  }
  // These refuse without a note, so a writer that called one would leave no line from this reader
  // in the journal.
  Result ZEL_CALL SetSource(Unknown*) override { return ErrNotSupported; }
  Result ZEL_CALL SetProperties(Dictionary*) override { return ErrNotSupported; }
  Result ZEL_CALL GetProperties(Dictionary**) override { return ErrNotSupported; }
  Result ZEL_CALL GetDefaultProperties(Dictionary**) override { return ErrNotSupported; }
  Result ZEL_CALL UnsupportedLookup(uint32_t, uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL IgnoredPair(uint32_t, uint32_t) override { return ErrNotSupported; }
  Result ZEL_CALL UnsupportedGet(uint32_t*) override { return ErrNotSupported; }
  Result ZEL_CALL UnsupportedGetFlagged(uint32_t, uint8_t*, uint32_t*) override {
    return ErrNotSupported;
  }
  Result ZEL_CALL UnsupportedSet(uint32_t) override { return ErrNotSupported; }
  Result ZEL_CALL ParseHeader(HostStream*, SoundDescription*) override { return ErrNotSupported; }
  Result ZEL_CALL OpenSource(Unknown*, SoundStream**, HostStream**) override {
    return ErrNotSupported;
  }
  Result ZEL_CALL ReadBlock(SoundStream*, SoundReceptor*, uint32_t, uint32_t*) override {
    return ErrNotSupported;
  }

  std::vector<Guid> kinds;
  // Each answer can be changed between calls; a test that sets none gets a reader that agrees to
  // everything its kinds allow.
  Result countResult = Ok, kindResult = Ok, pushResult = Ok;
  Guid pushedKind{};

 private:
  void Note(const std::string& line) {
    if (TheHost().journal.Enabled()) TheHost().journal.Add(line);
  }
};

class SoundWriterTest : public testing::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // Adopt takes over the reference Create returned instead of adding one.
    writer = host::Ref<SoundWriter>::Adopt(Create<SoundWriter>(IID_SoundWriter));
    ASSERT_TRUE(writer);
  }
  void TearDown() override {
    // The member's own destructor would run only after the base fixture has been torn down, so the
    // writer is let go here.
    writer.Reset();
    ModuleTest::TearDown();
  }
  // The test holds one reference to the new reader, so a count of 2 later means that the writer
  // holds the other.
  host::Ref<FakeReader> Reader(std::vector<Guid> kinds) {
    return host::Ref<FakeReader>::Adopt(new FakeReader(host, std::move(kinds)));
  }
  host::Ref<SoundWriter> writer;
};

TEST_F(SoundWriterTest, ProvidesOneReceptorKind) {
  uint32_t count = 0;
  EXPECT_EQ(writer->CountReceptorKinds(&count), Ok);
  EXPECT_EQ(count, 1u);
  Guid kind{};
  EXPECT_EQ(writer->GetReceptorKind(0, &kind), Ok);
  EXPECT_EQ(kind, IID_SoundReceptor);
  // Set to another value first, so that the check below can tell an untouched output from one
  // written again.
  kind = ZelImporter;
  EXPECT_EQ(writer->GetReceptorKind(1, &kind), ErrNotSupported);
  EXPECT_EQ(kind, ZelImporter);
  // Unlike GetReceptorKind, this refusal does write its output: the 5 has to become 0.
  uint32_t out = 5;
  EXPECT_EQ(writer->UnsupportedLookup(3, &out), ErrNotSupported);
  EXPECT_EQ(out, 0u);
}

TEST_F(SoundWriterTest, SetSourceTakesOnlyAReaderThatDeliversToASoundReceptor) {
  // The asked lists pin down the search: kinds are read from index 0 upwards until the sound
  // receptor turns up or a read fails, and none is read when counting fails. In the last case the
  // sound receptor stands at index 1, but the failure at index 0 ends the search before it.
  struct Case {
    const char* name;
    std::vector<Guid> kinds;
    Result countResult, kindResult;
    Result expected;
    std::vector<std::string> asked;
  } cases[] = {
      {"sound receptor first", {IID_SoundReceptor, IID_SoundStreamReceptor}, Ok, Ok, Ok,
       {"FakeReader.CountReceptorKinds()", "FakeReader.GetReceptorKind(0)"}},
      {"sound receptor second", {IID_SoundStreamReceptor, IID_SoundReceptor}, Ok, Ok, Ok,
       {"FakeReader.CountReceptorKinds()", "FakeReader.GetReceptorKind(0)",
        "FakeReader.GetReceptorKind(1)"}},
      {"stream receptor only", {IID_SoundStreamReceptor}, Ok, Ok, ErrReceptorNotSupported,
       {"FakeReader.CountReceptorKinds()", "FakeReader.GetReceptorKind(0)"}},
      {"kinds cannot be counted", {IID_SoundReceptor}, kFault, Ok, ErrReceptorNotSupported,
       {"FakeReader.CountReceptorKinds()"}},
      {"a kind cannot be read", {IID_SoundStreamReceptor, IID_SoundReceptor}, Ok, kFault,
       ErrReceptorNotSupported,
       {"FakeReader.CountReceptorKinds()", "FakeReader.GetReceptorKind(0)"}},
  };
  auto previous = Reader({IID_SoundReceptor});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts with this source held, whatever the one before left. A reader taken in an
    // earlier case has only the writer's reference by now and goes here.
    ASSERT_EQ(writer->SetSource(previous.Get()), Ok);
    auto reader = Reader(c.kinds);
    reader->countResult = c.countResult;
    reader->kindResult = c.kindResult;
    host.journal.Clear();
    host.journal.Start();
    EXPECT_EQ(writer->SetSource(reader.Get()), c.expected);
    host.journal.Stop();
    EXPECT_EQ(host.journal.Matching({"FakeReader."}), c.asked);
    // Refused, the previous source stays; taken, the writer holds the new one.
    EXPECT_EQ(reader->References(), c.expected == Ok ? 2u : 1u);
    EXPECT_EQ(previous->References(), c.expected == Ok ? 1u : 2u);
  }
  // Null is refused too, so it can't be used to clear the source.
  EXPECT_EQ(writer->SetSource(nullptr), ErrNotSupported);
}

TEST_F(SoundWriterTest, TheSameSourceTwiceIsHeldOnce) {
  auto reader = Reader({IID_SoundReceptor});
  ASSERT_EQ(writer->SetSource(reader.Get()), Ok);
  ASSERT_EQ(writer->SetSource(reader.Get()), Ok);
  EXPECT_EQ(reader->References(), 2u);
  // With the test's reference gone, replacing it with itself keeps it alive.
  FakeReader* raw = reader.Detach();
  // Detach gave up the reference without releasing it, so this release leaves the writer holding
  // the only one. A SetSource that released the old source before adding a reference to the new
  // would destroy the reader in the middle of the next call.
  raw->Release();
  EXPECT_EQ(writer->SetSource(raw), Ok);
  uint32_t estimate = 0;
  // An estimate needs a source, so Ok shows that the writer still has one.
  EXPECT_EQ(writer->GetEstimate(&estimate), Ok);
  EXPECT_EQ(raw->References(), 1u);
}

TEST_F(SoundWriterTest, GetEstimateNeedsASource) {
  // The 12 shows whether a refused call writes its output; it has to come back unchanged.
  uint32_t estimate = 12;
  EXPECT_EQ(writer->GetEstimate(&estimate), ErrNotSupported);
  EXPECT_EQ(estimate, 12u);
  auto reader = Reader({IID_SoundReceptor});
  ASSERT_EQ(writer->SetSource(reader.Get()), Ok);
  EXPECT_EQ(writer->GetEstimate(&estimate), Ok);
  EXPECT_EQ(estimate, 0xFFFFFFFFu);
}

TEST_F(SoundWriterTest, PropertiesAreKeptHandedOutAndReplaced) {
  host::Ref<Dictionary> first, again;
  ASSERT_EQ(writer->GetProperties(first.Put()), Ok);
  ASSERT_EQ(writer->GetProperties(again.Put()), Ok);
  EXPECT_EQ(first.Get(), again.Get());
  auto* made = static_cast<host::DictionaryObject*>(first.Get());
  // One reference each for first, again and the writer make 3. Once the writer takes another
  // dictionary, the test's two are left.
  EXPECT_EQ(made->References(), 3u);

  host::Ref<Dictionary> fresh;
  ASSERT_EQ(writer->GetDefaultProperties(fresh.Put()), Ok);
  // The defaults come as a separate object, so changing them does not touch the properties the
  // writer keeps.
  EXPECT_NE(fresh.Get(), first.Get());

  auto mine = host::Ref<host::DictionaryObject>::Adopt(new host::DictionaryObject(host));
  EXPECT_EQ(writer->SetProperties(mine.Get()), Ok);
  EXPECT_EQ(made->References(), 2u) << "the writer let its own go";
  EXPECT_EQ(writer->SetProperties(nullptr), ErrNotSupported);
  host::Ref<Dictionary> now;
  ASSERT_EQ(writer->GetProperties(now.Put()), Ok);
  EXPECT_EQ(now.Get(), static_cast<Dictionary*>(mine.Get())) << "kept through the refusal";
  // With the test's references gone, handing the writer its own again keeps
  // it alive.
  now.Reset();
  host::DictionaryObject* raw = mine.Detach();
  // Only the writer's reference is left now, so SetProperties has to add a reference before it
  // releases, as SetSource does.
  raw->Release();
  EXPECT_EQ(writer->SetProperties(raw), Ok) << "the same one again";
  EXPECT_EQ(raw->References(), 1u);
  ASSERT_EQ(writer->GetProperties(now.Put()), Ok);
  EXPECT_EQ(now.Get(), static_cast<Dictionary*>(raw));
}

TEST_F(SoundWriterTest, NoWriterIsMadeWithoutProperties) {
  for (host::FaultPlan::When when : {host::FaultPlan::When::Instead, host::FaultPlan::When::After}) {
    // Calls gives the number made so far, so adding 1 aims the fault at the next one, which this
    // creation makes for the writer's own dictionary. Both timings of the fault must end the same
    // way, with no writer and the error passed on.
    host.faults.FailNth("DictionaryService.NewDictionary",
                        host.faults.Calls("DictionaryService.NewDictionary") + 1, ErrOutOfMemory,
                        when);
    Result r = Ok;
    EXPECT_EQ(Create<SoundWriter>(IID_SoundWriter, &r), nullptr);
    EXPECT_EQ(r, ErrOutOfMemory);
  }
}

// Adds a source already set and a memory target, so that a test can go straight to the write.
class WriteTest : public SoundWriterTest {
 protected:
  void SetUp() override {
    SoundWriterTest::SetUp();
    reader = Reader({IID_SoundReceptor});
    ASSERT_EQ(writer->SetSource(reader.Get()), Ok);
    target = host.MemoryTarget();
  }
  void TearDown() override {
    // The writer still holds its own reference to the reader until the base TearDown lets the
    // writer go.
    reader.Reset();
    target.Reset();
    SoundWriterTest::TearDown();
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const std::string& line : host.journal.Lines())
      if (line.rfind("HostCallback.QueryInterface", 0) != 0) calls.push_back(line);
    return calls;
  }
  host::Ref<FakeReader> reader;
  host::Ref<host::FileSource> target;
};

TEST_F(WriteTest, WriteToTargetRunsTheExportAndReleasesInOrder) {
  host.journal.Start();
  EXPECT_EQ(writer->WriteToTarget(target.Get()), Ok);
  host.journal.Stop();
  EXPECT_EQ(reader->pushedKind, IID_SoundReceptor);
  // The prefixes choose which journal lines take part; a call outside them does not affect the
  // comparison. Those ending in # pick out the releases of numbered objects.
  const auto lines = host.journal.Matching(
      {"HostCallback.CreateInstance", "FileService.", "HostStream.", "Instance.QueryInterface",
       "FakeReader.Push", "HostStream#", "FileService#"});
  // The order is the point: the stream is open before the receptor is asked for, flushed after the
  // push and before the close, and released before the service it came from.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "HostCallback.CreateInstance({F3C0E046-33C0-11CF-B96E-080007160DC3},"
                       "{2253DDA6-CA88-11CF-AD29-080007160DC3})",
                       "FileService.OpenWriteStream(\"memory\")", "HostStream.Open(2,0)",
                       "Instance.QueryInterface({0D28C804-1AD0-11D0-A429-000502E85810})",
                       "FakeReader.Push()", "HostStream.Flush()", "HostStream.Close()",
                       "HostStream#1.Release()", "FileService#1.Release()"}));
  EXPECT_TRUE(target->Bytes().empty()) << "the class's receptor writes nothing";
}

TEST_F(WriteTest, AWriteThatIsNotDoneIsClosedButNotFlushed) {
  for (Result pushed : {ErrMoreData, kFault}) {
    // The reader gives this answer to every Push, so a writer that repeated the push on
    // ErrMoreData would never return.
    reader->pushResult = pushed;
    host.journal.Clear();
    host.journal.Start();
    EXPECT_EQ(writer->WriteToTarget(target.Get()), pushed);
    host.journal.Stop();
    EXPECT_TRUE(host.journal.Matching({"HostStream.Flush"}).empty());
    // Exactly one: a second Close would fail the test just as a missing one would.
    EXPECT_EQ(host.journal.Matching({"HostStream.Close"}).size(), 1u);
  }
}

TEST_F(WriteTest, AFailureBeforeThePushReleasesWhatWasObtained) {
  // The operations stand in calling order, so each round gets one step further before it fails.
  // None of them leaves an open stream behind, so no Close may be seen, even when Open itself is
  // what fails.
  for (const char* operation :
       {"HostCallback.CreateInstance", "FileService.OpenWriteStream", "HostStream.Open"}) {
    SCOPED_TRACE(operation);
    FailNext(operation, kFault);
    host.journal.Clear();
    host.journal.Start();
    EXPECT_EQ(writer->WriteToTarget(target.Get()), kFault);
    host.journal.Stop();
    EXPECT_TRUE(host.journal.Matching({"FakeReader.Push", "HostStream.Close"}).empty());
  }
  // The receptor cannot be had: no Push, and the stream is closed.
  FailNext("Instance.QueryInterface", kFault);
  host.journal.Clear();
  host.journal.Start();
  EXPECT_EQ(writer->WriteToTarget(target.Get()), kFault);
  host.journal.Stop();
  EXPECT_TRUE(host.journal.Matching({"FakeReader.Push", "HostStream.Flush"}).empty());
  // Open has succeeded this time, so the stream must be closed once although nothing was pushed.
  EXPECT_EQ(host.journal.Matching({"HostStream.Close"}).size(), 1u);
}

// Built on SoundWriterTest because WriteTest would already have set a source.
TEST_F(SoundWriterTest, WritesWithoutASourceAreRefusedAndCallNothing) {
  auto target = host.MemoryTarget();
  host.journal.Start();
  EXPECT_EQ(writer->WriteToTarget(target.Get()), ErrNotSupported);
  // The null stream and the missing source are both refused with this code, so the call shows only
  // that nothing is touched on the way.
  EXPECT_EQ(writer->WriteToStream(nullptr), ErrNotSupported);
  host.journal.Stop();
  // The whole journal is checked, not a selection, so even creating the file service before the
  // refusal would fail here.
  EXPECT_TRUE(host.journal.Lines().empty()) << host.journal.Text();
}

}  // namespace
}  // namespace zel
