// Every slot of a proxy reaches the same slot of the object it wraps, with
// the arguments, and the object's answer comes back unchanged: each fake
// slot notes its name and first argument and answers a failure of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "probe/proxy.h"
#include "probe/report.h"
#include "tests/probe/forwarding/forwarding.h"
#include <zel/host_objects.h>
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include <zel/sound_description.h>

namespace zel::probe {
namespace {

using namespace fakes;

// Each row holds a slot's name, its number, the first argument the fake should note, and the call
// itself. One template serves both HostStream and SoundStream because they share slots 3 to 12.
// Read, ReadRaw and Write expect their counts, 17, 19 and 23, rather than the buffer's address;
// the counts differ, so a call that lands in a neighbour's slot shows in the argument as well as
// in the name.
template <class I>
std::vector<Slot<I>> StreamSlots() {
  // Static, so that the lambdas can name it without a capture and it still exists when they run,
  // after this function has returned. Its 64 bytes cover the largest count below, 23.
  static uint8_t buffer[64];
  static uint32_t out;
  return {
      {"Open", 3, 2, [](I* s) { return s->Open(2, 0); }},
      {"Close", 4, 0, [](I* s) { return s->Close(); }},
      {"Read", 5, 17, [](I* s) { return s->Read(buffer, 17, &out); }},
      {"ReadRaw", 6, 19, [](I* s) { return s->ReadRaw(buffer, 19, &out); }},
      {"Write", 7, 23, [](I* s) { return s->Write(buffer, 23, &out); }},
      {"Tell", 8, 0, [](I* s) { return s->Tell(&out); }},
      {"Seek", 9, 4321, [](I* s) { return s->Seek(4321); }},
      {"GetSize", 10, 0, [](I* s) { return s->GetSize(&out); }},
      {"Flush", 11, 0, [](I* s) { return s->Flush(); }},
      {"Control", 12, 77, [](I* s) { return s->Control(77, 78); }},
  };
}

// This test and the next use the same interface and fake and differ in the Kind alone. The proxy
// holds the two kinds to different rules, so the whole list runs through both.
TEST(Forwarding, FileStreamSlots) {
  ExpectForwarded<HostStream, FakeHostStream>(Kind::FileStream, Toward::Module,
                                              StreamSlots<HostStream>());
}

TEST(Forwarding, HandleStreamSlots) {
  ExpectForwarded<HostStream, FakeHostStream>(Kind::HostStream, Toward::Module,
                                              StreamSlots<HostStream>());
}

TEST(Forwarding, SoundStreamSlots) {
  // A local copy of the ten shared slots, to which the five of SoundStream's own, 13 to 17, are
  // appended.
  std::vector<Slot<SoundStream>> slots = StreamSlots<SoundStream>();
  static Dictionary* anchor;
  static uint32_t out;
  // The expected argument is 0 for a null pointer, just as for a call without arguments, so in
  // these rows it is the name and the answer that tell one slot from the next.
  slots.push_back({"SetHostStream", 13, 0, [](SoundStream* s) { return s->SetHostStream(nullptr); }});
  slots.push_back({"PrepareDecoder", 14, 0, [](SoundStream* s) { return s->PrepareDecoder(nullptr); }});
  slots.push_back({"GetAnchor", 15, 0, [](SoundStream* s) { return s->GetAnchor(&anchor); }});
  slots.push_back({"GoToAnchor", 16, 0, [](SoundStream* s) { return s->GoToAnchor(nullptr); }});
  slots.push_back({"GetBufferSize", 17, 0, [](SoundStream* s) { return s->GetBufferSize(&out); }});
  // Toward::Host because a sound stream is the module's object, wrapped for the host to call. The
  // host's streams above are wrapped the other way, Toward::Module.
  ExpectForwarded<SoundStream, FakeSoundStream>(Kind::SoundStream, Toward::Host, slots);
}

TEST(Forwarding, ReaderSlots) {
  // These outputs are static for the same reason as in StreamSlots: a lambda without captures can
  // reach them, and they last as long as the test needs them.
  static uint32_t out;
  static Guid kind;
  static uint8_t flag;
  static Dictionary* dictionary;
  static SoundStream* stream;
  static HostStream* host;
  // Where a row has a number to pass, that number is expected back, even when it is not the first
  // parameter: ReadBlock passes two null pointers and then 4096, and 4096 is what must be noted.
  ExpectForwarded<SoundReader, FakeReader>(
      Kind::Reader, Toward::Host,
      {
          {"CountReceptorKinds", 3, 0, [](SoundReader* r) { return r->CountReceptorKinds(&out); }},
          {"GetReceptorKind", 4, 1, [](SoundReader* r) { return r->GetReceptorKind(1, &kind); }},
          {"SetSource", 5, 0, [](SoundReader* r) { return r->SetSource(nullptr); }},
          {"SetProperties", 6, 0, [](SoundReader* r) { return r->SetProperties(nullptr); }},
          {"GetProperties", 7, 0, [](SoundReader* r) { return r->GetProperties(&dictionary); }},
          {"GetDefaultProperties", 8, 0,
           [](SoundReader* r) { return r->GetDefaultProperties(&dictionary); }},
          {"UnsupportedLookup", 9, 5, [](SoundReader* r) { return r->UnsupportedLookup(5, &out); }},
          {"IgnoredPair", 10, 6, [](SoundReader* r) { return r->IgnoredPair(6, 7); }},
          {"UnsupportedGet", 11, 0, [](SoundReader* r) { return r->UnsupportedGet(&out); }},
          {"UnsupportedGetFlagged", 12, 8,
           [](SoundReader* r) { return r->UnsupportedGetFlagged(8, &flag, &out); }},
          {"UnsupportedSet", 13, 9, [](SoundReader* r) { return r->UnsupportedSet(9); }},
          {"Push", 14, 0, [](SoundReader* r) { return r->Push(nullptr, IID_SoundReceptor); }},
          {"ParseHeader", 15, 0, [](SoundReader* r) { return r->ParseHeader(nullptr, nullptr); }},
          {"OpenSource", 16, 0,
           [](SoundReader* r) { return r->OpenSource(nullptr, &stream, &host); }},
          {"ReadBlock", 17, 4096,
           [](SoundReader* r) { return r->ReadBlock(nullptr, nullptr, 4096, &out); }},
      });
}

// The four slots, 3 to 6, that block and stream receptors have in common. From slot 7 on the two
// interfaces part, so each test appends its own. ReservedOperation is the one row that names a
// Status instead of leaving it to the default.
template <class I>
std::vector<Slot<I>> ReceptorSlots() {
  static uint32_t rates[1] = {22050};
  static Guid formats[2], decoders[2];
  static SoundDescription description;
  // SetDescription takes a pointer, so the expected argument is this field of what it points to:
  // noting 22050 shows that the description itself reached the fake, not just some address.
  description.SampleRate = 22050;
  return {
      {"SetOutputStream", 3, 0, [](I* r) { return r->SetOutputStream(nullptr); }},
      {"ReservedOperation", 4, 11, [](I* r) { return r->ReservedOperation(11); }, Status::Passed},
      {"NegotiateFormat", 5, 1,
       [](I* r) { return r->NegotiateFormat(1, rates, 0, 0, nullptr, 2, formats, 2, decoders); }},
      {"SetDescription", 6, 22050, [](I* r) { return r->SetDescription(&description); }},
  };
}

TEST(Forwarding, BlockReceptorSlots) {
  std::vector<Slot<SoundReceptor>> slots = ReceptorSlots<SoundReceptor>();
  static void* buffer;
  static uint32_t capacity;
  // Slot 7 is GetBuffer here but SetStream on a stream receptor, so a proxy built for the wrong
  // kind would show at this row.
  slots.push_back({"GetBuffer", 7, 999,
                   [](SoundReceptor* r) { return r->GetBuffer(999, &buffer, &capacity); }});
  slots.push_back({"PutBuffer", 8, 0, [](SoundReceptor* r) { return r->PutBuffer(nullptr, 0); }});
  ExpectForwarded<SoundReceptor, FakeBlockReceptor>(Kind::HostReceptor, Toward::Module, slots);
}

TEST(Forwarding, StreamReceptorSlots) {
  std::vector<Slot<SoundStreamReceptor>> slots = ReceptorSlots<SoundStreamReceptor>();
  // The fifth and last slot of a stream receptor; it has no counterpart to PutBuffer.
  slots.push_back({"SetStream", 7, 0, [](SoundStreamReceptor* r) { return r->SetStream(nullptr); }});
  ExpectForwarded<SoundStreamReceptor, FakeStreamReceptor>(Kind::HostStreamReceptor,
                                                           Toward::Module, slots);
}

// All three calls pass nulls only, so the fake's distinct name and answer for each slot are what
// would reveal two of them swapped.
TEST(Forwarding, DecoderSlots) {
  ExpectForwarded<SoundStreamFilter, FakeDecoder>(
      Kind::Decoder, Toward::Module,
      {
          {"Begin", 3, 0, [](SoundStreamFilter* d) { return d->Begin(nullptr, nullptr, nullptr); }},
          {"Process", 4, 0, [](SoundStreamFilter* d) { return d->Process(nullptr, nullptr); }},
          {"End", 5, 0, [](SoundStreamFilter* d) { return d->End(nullptr, nullptr); }},
      });
}

// A host answering a status in any of these slots is told.
TEST(Forwarding, HostStreamStatusesAreTold) {
  // The same rows as in the forwarding tests are used again, so a slot added to StreamSlots is
  // covered by both checks at once.
  ExpectStatusTold<HostStream, FakeHostStream>(Kind::FileStream, StreamSlots<HostStream>());
  ExpectStatusTold<HostStream, FakeHostStream>(Kind::HostStream, StreamSlots<HostStream>());
}

TEST(Forwarding, ReceptorStatusesAreTold) {
  // Built anew rather than shared with BlockReceptorSlots: slots 7 and 8 use statics local to a
  // test, so each test appends its own rows.
  std::vector<Slot<SoundReceptor>> blocks = ReceptorSlots<SoundReceptor>();
  static void* buffer;
  static uint32_t capacity;
  blocks.push_back({"GetBuffer", 7, 999,
                    [](SoundReceptor* r) { return r->GetBuffer(999, &buffer, &capacity); }});
  blocks.push_back({"PutBuffer", 8, 0, [](SoundReceptor* r) { return r->PutBuffer(nullptr, 0); }});
  ExpectStatusTold<SoundReceptor, FakeBlockReceptor>(Kind::HostReceptor, blocks);
  std::vector<Slot<SoundStreamReceptor>> streams = ReceptorSlots<SoundStreamReceptor>();
  streams.push_back({"SetStream", 7, 0, [](SoundStreamReceptor* r) { return r->SetStream(nullptr); }});
  ExpectStatusTold<SoundStreamReceptor, FakeStreamReceptor>(Kind::HostStreamReceptor, streams);
}

TEST(Forwarding, DecoderStatusesAreTold) {
  ExpectStatusTold<SoundStreamFilter, FakeDecoder>(
      Kind::Decoder,
      {
          {"Begin", 3, 0, [](SoundStreamFilter* d) { return d->Begin(nullptr, nullptr, nullptr); }},
          {"Process", 4, 0, [](SoundStreamFilter* d) { return d->Process(nullptr, nullptr); }},
          {"End", 5, 0, [](SoundStreamFilter* d) { return d->End(nullptr, nullptr); }},
      });
}

// An object lent for a call stays alive while the callee takes and gives
// back references of its own: the call after that reaches it.
TEST(Lending, AReleaseWhileLentLeavesTheObjectAlive) {
  ReportPath();
  FakeHostStream fake;
  {
    // The lend lives in this inner scope so that it has ended before the report is looked for
    // below; a breach noted as it ends would count too.
    Lend lent(static_cast<HostStream*>(&fake), Kind::HostStream, Toward::Module);
    HostStream* stream = lent.As<HostStream>();
    // Proves that the calls below go through a proxy. Were the fake itself handed back, the rest
    // would pass without testing anything.
    ASSERT_NE(stream, static_cast<HostStream*>(&fake));
    // The pair is balanced, so the callee gives back only the reference it took itself. The one
    // that belongs to the lend must still hold afterwards.
    stream->AddRef();
    stream->Release();
    // Code(9) is the fake's own answer for slot 9, Seek, so it can only have come from the wrapped
    // object.
    EXPECT_EQ(stream->Seek(5), Code(9));
    EXPECT_EQ(fake.name, "Seek");
  }
  // What a failure wrote goes, so that it is no file of the next run's.
  std::FILE* report = std::fopen(ReportPath().c_str(), "r");
  EXPECT_EQ(report, nullptr) << "the probe reported a breach";
  if (report != nullptr) {
    std::fclose(report);
    std::remove(ReportPath().c_str());
  }
}

// Remembers one 32-bit value, whatever the type, size or name given. That is enough here, as the
// test puts and gets a single entry.
struct FakeDictionary final : Dictionary {
  ZEL_FAKE_UNKNOWN
  Result get = 0;
  int32_t stored = 0;
  Result ZEL_CALL Get(uint32_t, void* buffer, uint32_t, const char*) override {
    // A failing Get leaves the caller's buffer untouched.
    if (get == 0) std::memcpy(buffer, &stored, sizeof stored);
    return get;
  }
  Result ZEL_CALL Put(uint32_t, const void* value, uint32_t, const char*) override {
    std::memcpy(&stored, value, sizeof stored);
    return 0;
  }
};

// What the module put comes back from Get, or it is the host's breach.
TEST(Dictionary, AGetThatFailsOrDiffersAfterAPutIsABreach) {
  ReportPath();
  struct Case {
    Result get;
    int32_t changed;  // what the host holds by the Get, 0 for what was put
    bool breach;
  };
  // In turn: the 42 put comes back; Get fails after a Put that succeeded; Get succeeds but answers
  // 99 for 42. Only the first may leave the report without a breach.
  for (const Case& c : {Case{0, 0, false}, Case{ErrNotSupported, 0, true}, Case{0, 99, true}}) {
    SCOPED_TRACE(c.get);
    FakeDictionary fake;
    ProxyCore* proxy = MakeProxy(Kind::Dictionary, static_cast<Dictionary*>(&fake), Toward::Module);
    RegisterProxy(proxy);
    auto* dictionary = static_cast<Dictionary*>(proxy->Outer());
    const int32_t put = 42;
    ASSERT_EQ(dictionary->Put(kTypeInt32, &put, sizeof put, "SoundStreamFilter_iSize"), 0u);
    // Both changes come after the Put, since the Put overwrites stored: 99 set any earlier would
    // be replaced by 42 and the third case would find nothing wrong.
    fake.get = c.get;
    if (c.changed != 0) fake.stored = c.changed;
    int32_t got = 0;
    EXPECT_EQ(dictionary->Get(kTypeInt32, &got, sizeof got, "SoundStreamFilter_iSize"), c.get);
    const std::string text = ReportText();
    EXPECT_EQ(text.find("host.dictionary.gives-back") != std::string::npos, c.breach) << text;
    // An expected breach is taken back under its rule and the call that caused it, here the
    // proxy's name with ".Get", so that it does not count against the next case or the run.
    if (c.breach) Withdraw(rules::kDictionaryGivesBack, proxy->Name() + ".Get");
    // Retired while the fake it wraps is still in scope.
    Retire(proxy);
  }
  // The last case withdraws its breach after its text was taken, so the report is asked for once
  // more with that breach gone.
  ReportText();
}

}  // namespace
}  // namespace zel::probe
