/*
 * Tests the plan that makes chosen host operations fail, first on its own and then inside a live
 * Host. The early tests hand operations and keys straight to FaultPlan::Check and compare the
 * verdicts. The later ones set rules on host.faults and call the host's interfaces, which consult
 * that plan. Rules number calls from one, so a rule has to be set before the call it is meant to
 * catch. Table cases each get a new plan or Host, as counts and rules would otherwise run on from
 * one case to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/class_registry.h"
#include "platform/host/fault_plan.h"
#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/operation.h"
#include "platform/host/testing/host_test.h"
#include <zel/identifiers.h>

namespace zel::host {
namespace {

struct Call {
  const char* operation;
  const char* key;
};

// The expected lists below depend on this order. Puts are calls 1, 2, 4 and 6, reads are 3 and 5,
// and the key Format comes at 2 and 4. One call thus has different numbers by operation, by key
// and overall: call 4 is the third put but the second put of Format.
const Call kCalls[] = {
    {"Dictionary.Put", "Name"},   {"Dictionary.Put", "Format"}, {"HostStream.Read", ""},
    {"Dictionary.Put", "Format"}, {"HostStream.Read", ""},      {"Dictionary.Put", "FileExts"},
};

// The result of every call of kCalls under a plan.
std::vector<Result> RunCalls(FaultPlan& plan) {
  std::vector<Result> results;
  // Check counts the call as well as judging it, so each entry is checked once and in order; an
  // extra Check would shift the numbers of the calls after it.
  for (const Call& call : kCalls)
    results.push_back(plan.Check(Operation::Named(call.operation), FaultKey(call.key)).code);
  return results;
}

TEST(OperationTest, OneNameIsOneOperation) {
  Operation read = Operation::Named("HostStream.Read");
  // Built at run time so that its characters lie apart from the literal's: the two must be equal
  // by text, not by address.
  EXPECT_EQ(Operation::Named(std::string("HostStream.") + "Read"), read);
  EXPECT_NE(Operation::Named("HandleStream.Read"), read);
  EXPECT_EQ(read.Name(), "HostStream.Read");
  ASSERT_TRUE(Operation::Find("HostStream.Read"));
  EXPECT_EQ(Operation::Find("HostStream.Read")->Id(), read.Id());
  EXPECT_FALSE(Operation::Find("HostStream.NeverNamedAnywhere"));
}

// FailKey without a number fails every call with that key, here calls 2 and 4; with the number 2
// it fails call 4 alone.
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

// Which calls a rule picks does not depend on when it answers; a shortened
// read is a planned fault answered with success.
TEST(FaultPlanTest, SaysWhenToAnswerAndHowMuchToRead) {
  struct Case {
    const char* name;
    void (*plan)(FaultPlan&);
    Result code;
    When when;
    // The most bytes the read may give. UINT32_MAX means no limit, while 0 is a real limit: the
    // read succeeds with nothing.
    uint32_t limit;
  } cases[] = {
      {"instead, by default", [](FaultPlan& p) { p.FailNth("HostStream.Read", 2, ErrEndOfData); },
       ErrEndOfData, When::Instead, UINT32_MAX},
      {"after, by number",
       [](FaultPlan& p) { p.FailNth("HostStream.Read", 2, ErrEndOfData, When::After); },
       ErrEndOfData, When::After, UINT32_MAX},
      {"after, by key",
       [](FaultPlan& p) { p.FailKey("HostStream.Read", "", ErrBadFormat, 2, When::After); },
       ErrBadFormat, When::After, UINT32_MAX},
      {"after, any call", [](FaultPlan& p) { p.FailCall(3, ErrBadFormat, When::After); },
       ErrBadFormat, When::After, UINT32_MAX},
      {"shortened", [](FaultPlan& p) { p.ShortenNth("HostStream.Read", 2, 5); }, 0,
       When::Instead, 5},
      {"given nothing", [](FaultPlan& p) { p.EmptyNth("HostStream.Read", 2); }, 0,
       When::Instead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultPlan plan;
    c.plan(plan);
    const Operation put = Operation::Named("Dictionary.Put");
    const Operation read = Operation::Named("HostStream.Read");
    // The put makes the second read the third call overall, so that FailCall(3) picks the same
    // call as the rules that count reads.
    EXPECT_EQ(plan.Check(put, "Name").code, 0u);
    Verdict first = plan.Check(read);
    Verdict second = plan.Check(read);
    EXPECT_EQ(first.code, 0u);
    EXPECT_EQ(first.limit, UINT32_MAX);
    EXPECT_EQ(second.code, c.code);
    EXPECT_EQ(second.when, c.when);
    EXPECT_EQ(second.limit, c.limit);
    // Limit gives the smaller of the request and the limit: of 100 bytes asked for, 5 when
    // shortened, 0 when given nothing, and 100 when there is no limit.
    EXPECT_EQ(second.Limit(100), c.limit < 100 ? c.limit : 100);
    EXPECT_EQ(plan.Fired(), 1u);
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

// A little of everything a module does, each call's outcome ignored: what is
// counted must not depend on it.
void RunHostCalls(Host& host) {
  Ref<FileService> files;
  host.Callback()->CreateInstance(HostServicesClass, IID_FileService, files.PutVoid());
  Ref<FileSource> source = host.MemoryFile({1, 2, 3, 4, 5});
  FileFormatSpec formatSpec{};
  Ref<HostStream> stream;
  // Each object is used only if it was obtained, so a rule that refuses one skips the calls on it.
  // The counts would then fall short, which is why no rule that fires in the count test hits a
  // call that makes an object.
  if (files) files->OpenReadStream(source.Get(), &formatSpec, stream.Put());
  if (stream) {
    uint8_t buffer[2];
    uint32_t got = 0, position = 0;
    stream->Open(0, 2);
    stream->Seek(1);
    stream->Read(buffer, 2, &got);
    stream->Read(buffer, 2, &got);
    stream->Tell(&position);
    stream->Close();
  }
  Ref<DictionaryService> dictionaries;
  host.Callback()->CreateInstance(HostServicesClass, IID_DictionaryService,
                                  dictionaries.PutVoid());
  Ref<Dictionary> dictionary;
  if (dictionaries) dictionaries->NewDictionary(dictionary.Put());
  if (dictionary) {
    int32_t value = 7;
    dictionary->Put(kTypeInt32, &value, 4, "a");
    dictionary->Put(kTypeText, "text", 0, "b");
    dictionary->Get(kTypeInt32, &value, 4, "a");
  }
  Ref<HandleService> handles;
  host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid());
  if (handles) {
    uint32_t handle = handles->AllocHandle(16);
    // 0 is the answer of a failed allocation, not a handle, so there is nothing to free.
    if (handle != 0) handles->FreeHandle(handle);
  }
  host.Allocator()->Free(host.Allocator()->Alloc(8));
}

// Entry i here is number i of the expected list in the next test, and CountsOf adds the total as
// the sixteenth. A new operation has to go into both lists at the same place.
const char* const kCountedOperations[] = {
    "HostCallback.CreateInstance", "FileService.OpenReadStream", "HostStream.Open",
    "HostStream.Seek", "HostStream.Read", "HostStream.Tell", "HostStream.Close",
    "DictionaryService.NewDictionary", "Dictionary.Put", "Dictionary.Get",
    "HostCallback.QueryInterface", "HandleService.AllocHandle", "HostAllocator.Alloc",
    "HandleService.FreeHandle", "HostAllocator.Free"};

std::vector<uint32_t> CountsOf(const Host& host) {
  std::vector<uint32_t> counts;
  for (const char* operation : kCountedOperations) counts.push_back(host.faults.Calls(operation));
  counts.push_back(host.faults.TotalCalls());
  return counts;
}

// The counts of a clean run are what a sweep plans by, so neither the
// journal nor rules that never fire may change them, and neither may a
// rule that does fire (every call that fails is still a call).
TEST(FaultPlanTest, CountsAreExactWithAndWithoutRulesOrJournal) {
  // Per operation as RunHostCalls makes them; Free and FreeHandle give back
  // and are never checked; the total is the sum of the rest.
  const std::vector<uint32_t> expected = {2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 0, 0, 16};
  struct Case {
    const char* name;
    bool journal;
    void (*plan)(FaultPlan&);
  } cases[] = {
      {"nothing planned", false, [](FaultPlan&) {}},
      {"journal on", true, [](FaultPlan&) {}},
      {"a rule for a call never made", false,
       [](FaultPlan& p) { p.FailNth("HostStream.Flush", 1, ErrBadFormat); }},
      {"a keyed rule for a key never used", true,
       [](FaultPlan& p) { p.FailKey("Dictionary.Put", "zzz", ErrBadFormat); }},
      {"a keyed rule for an interface never asked", false,
       [](FaultPlan& p) {
         // The key of CreateInstance is the interface id as FormatGuid writes it. RunHostCalls
         // asks only for the file and dictionary services, so this key matches no call.
         p.FailKey("HostCallback.CreateInstance", FormatGuid(IID_SoundReader), ErrBadFormat);
       }},
      {"a rule of any call past the end", false,
       [](FaultPlan& p) { p.FailCall(1000, ErrBadFormat); }},
      {"a read that fails", true,
       [](FaultPlan& p) { p.FailNth("HostStream.Read", 1, ErrBadFormat); }},
      {"a put that fails after its work", false,
       [](FaultPlan& p) { p.FailKey("Dictionary.Put", "b", ErrBadFormat, 0, When::After); }},
      {"a shortened read", true, [](FaultPlan& p) { p.ShortenNth("HostStream.Read", 2, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    if (c.journal) host.journal.Start();
    c.plan(host.faults);
    RunHostCalls(host);
    EXPECT_EQ(CountsOf(host), expected);
    EXPECT_TRUE(AllGivenBack(host, nullptr));
  }
}

// A cap holds for every read of its operation, alongside the rules, and is
// no fault that fired.
TEST(FaultPlanTest, CapsEveryReadOfAStreamKind) {
  FaultPlan plan;
  // The cap and the rules apply together and the smaller limit wins: reads 1 to 4 may give 3, 1, 3
  // and 3 bytes. Only reads 2 and 3 meet a rule, so Fired is 2 although all four were capped.
  plan.CapReads("HandleStream.Read", 3);
  plan.ShortenNth("HandleStream.Read", 2, 1);
  plan.FailNth("HandleStream.Read", 3, ErrEndOfData, When::After);
  const Operation handleRead = Operation::Named("HandleStream.Read");
  const Operation fileRead = Operation::Named("HostStream.Read");
  // This read comes first to show that another operation's call uses up none of the numbers the
  // handle reads are counted by.
  EXPECT_EQ(plan.Check(fileRead).limit, UINT32_MAX) << "file streams are not capped";
  const Verdict first = plan.Check(handleRead), second = plan.Check(handleRead),
                third = plan.Check(handleRead), fourth = plan.Check(handleRead);
  EXPECT_EQ(first.limit, 3u);
  EXPECT_EQ(first.code, 0u);
  EXPECT_EQ(second.limit, 1u) << "the shorter of the two";
  EXPECT_EQ(third.limit, 3u);
  EXPECT_TRUE(third.FailsAfter());
  EXPECT_EQ(fourth.limit, 3u);
  EXPECT_EQ(plan.Fired(), 2u);
  plan.Clear();
  EXPECT_EQ(plan.Check(handleRead).limit, UINT32_MAX);
}

// Handle streams of fixed capacity take what fits in the size their handle
// was allocated with and answer the short count; reads of it are capped as
// planned.
TEST(FaultPlanTest, HandleStreamsCanBeOfFixedCapacityAndReadShort) {
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed" : "growing");
    Host host;
    if (fixed) host.faults.FixHandleCapacity();
    host.faults.CapReads("HandleStream.Read", 3);
    Ref<HandleService> handles;
    ASSERT_EQ(host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid()), 0u);
    Ref<HandleStreamService> streams;
    ASSERT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_HandleStreamService,
                                              streams.PutVoid()),
              0u);
    const uint32_t handle = handles->AllocHandle(16);
    ASSERT_NE(handle, 0u);
    Ref<HostStream> writer, reader;
    ASSERT_EQ(streams->OpenHandleStream(handle, 0, 0, 1, 0, writer.Put()), 0u);
    ASSERT_EQ(streams->OpenHandleStream(handle, 1, 1, 0, 0, reader.Put()), 0u);
    ASSERT_EQ(writer->Open(2, 2), 0u);
    ASSERT_EQ(reader->Open(0, 2), 0u);
    const std::vector<uint8_t> bytes(20, 0x5A);
    uint32_t written = 0;
    ASSERT_EQ(writer->Seek(10), 0u);
    EXPECT_EQ(writer->Write(bytes.data(), 20, &written), 0u);
    // After the seek to 10, a handle of 16 bytes has 6 left: the first write takes 6 of its 20
    // bytes and the second takes 0. Both still answer success, so only the written count tells the
    // caller that bytes were dropped. A growing stream takes all 20 each time.
    EXPECT_EQ(written, fixed ? 6u : 20u);
    EXPECT_EQ(writer->Write(bytes.data(), 20, &written), 0u);
    EXPECT_EQ(written, fixed ? 0u : 20u);
    uint8_t out[20] = {};
    uint32_t read = 0;
    ASSERT_EQ(reader->Seek(10), 0u);
    EXPECT_EQ(reader->Read(out, 20, &read), 0u);
    // At least 6 bytes lie beyond offset 10 in both modes, so it is the cap, not the end of the
    // data, that stops the read at 3.
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(out[2], 0x5A);
    // Both streams are let go before the handle they are open on is freed.
    writer.Reset();
    reader.Reset();
    EXPECT_EQ(handles->FreeHandle(handle), 0u);
  }
}

TEST(FaultPlanTest, AFaultedHostCallDoesNothing) {
  Host host;
  host.faults.FailKey("Dictionary.Put", "Format", ErrBadFormat);
  Dictionary* entry = nullptr;
  ASSERT_EQ(host.Registry()->CreateEntry(0, ZelImporter, IID_FormatIdentity, &entry), 0u);
  EXPECT_EQ(entry->Put(kTypeText, "ZEL", 0, "Name"), 0u);
  EXPECT_EQ(entry->Put(kTypeText, "kTavCfFormat_ZEL", 0, "Format"), ErrBadFormat);
  // If the refused put had stored its value before failing, the format's name would be listed
  // here.
  EXPECT_TRUE(host.RegistryObject().FormatNames().empty());
  EXPECT_EQ(host.faults.Fired(), 1u);
}

TEST(FaultPlanTest, FaultedCallsLeaveNullOutParameters) {
  Host host;
  host.faults.FailNth("HostCallback.CreateInstance", 1, ErrOutOfMemory);
  host.faults.FailNth("HostCallback.QueryInterface", 1, ErrNoInterface);
  host.faults.FailNth("HostAllocator.Alloc", 1, ErrOutOfMemory);
  host.faults.FailNth("HandleService.AllocHandle", 1, ErrOutOfMemory);
  // Starts as a pointer that is not null, so that only the failing call can have cleared it. It is
  // never used as an object.
  void* object = &host;
  EXPECT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_FileService, &object),
            ErrOutOfMemory);
  EXPECT_EQ(object, nullptr);
  object = &host;
  EXPECT_EQ(host.Callback()->QueryInterface(IID_HandleService, &object), ErrNoInterface);
  EXPECT_EQ(object, nullptr);
  // Alloc and AllocHandle answer with what they make and have no room for a code, so the planned
  // failure shows as null here and as 0 below.
  EXPECT_EQ(host.Allocator()->Alloc(16), nullptr);
  Ref<HandleService> handles;
  ASSERT_EQ(host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid()), 0u);
  EXPECT_EQ(handles->AllocHandle(16), 0u);
  // Released by hand, as the Ref would otherwise hold the service until after the balance is
  // checked.
  handles.Reset();
  EXPECT_TRUE(host.books.Balanced()) << host.books.Report();
}

}  // namespace
}  // namespace zel::host
