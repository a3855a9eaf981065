// Each rule the probe checks on a proxy, broken in each way it can be, and
// kept at its allowed edges: driven through the proxies with fakes of the
// host's and the module's objects, so rules no host of today can break with
// the module of today are held too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "probe/call_guard.h"
#include "probe/module_proxies.h"
#include "probe/proxy.h"
#include "probe/report.h"
#include "tests/probe/forwarding/forwarding.h"
#include <zel/identifiers.h>

namespace zel::probe {
namespace {

using namespace fakes;

// The breaches of a report, as "rule xN" lines in their order, or empty.
std::string Breaches(const std::string& text) {
  // Each breach starts on a line of its own, its rule standing between the first ": " and the next
  // space, its count after "  seen: ". A breach of host.stream.size-stable seen twice thus becomes
  // "host.stream.size-stable x2". Both labels must be present in each breach, as the searches do
  // not check for a miss.
  std::string found;
  for (size_t at = 0; (at = text.find("\nbreach ", at)) != std::string::npos; ++at) {
    const size_t name = text.find(": ", at) + 2;
    // 8 is the length of "  seen: ", both leading spaces included; the same holds for "  call: "
    // in TakeBreaches. A change to the report's layout has to be followed here.
    const size_t seen = text.find("  seen: ", at) + 8;
    found += text.substr(name, text.find(' ', name) - name) + " x" +
             text.substr(seen, text.find(' ', seen) - seen) + "\n";
  }
  return found;
}

// The report's breaches, all taken back so the next case starts clean.
std::string TakeBreaches() {
  // Works on one copy of the text, so the positions found stay valid while breaches are withdrawn
  // in the loop.
  const std::string text = ReportText();
  const std::string found = Breaches(text);
  for (size_t at = 0; (at = text.find("\nbreach ", at)) != std::string::npos; ++at) {
    const size_t name = text.find(": ", at) + 2;
    const size_t call = text.find("  call: ", at) + 8;
    // The report carries a rule's name, while Withdraw needs the rule itself. A name that is not
    // known gives null, and that breach is left in place.
    const Rule* rule = rules::Named(text.substr(name, text.find(' ', name) - name));
    // The call runs to the end of its line, as it may hold spaces, such as in "... from inside
    // ...".
    if (rule != nullptr) Withdraw(*rule, text.substr(call, text.find('\n', call) - call));
  }
  return found;
}

// A host stream answering what each step asks of it.
struct ScriptedStream final : FakeStreamSlots<HostStream> {
  Result answer = 0;
  uint32_t out = 0;
  // The count is written whatever the answer, so a step can pair a failure with bytes delivered,
  // as the case with ErrEndOfData and 10 bytes does.
  Result ZEL_CALL Read(void*, uint32_t, uint32_t* read) override { return *read = out, answer; }
  Result ZEL_CALL Write(const void*, uint32_t, uint32_t* written) override {
    return *written = out, answer;
  }
  Result ZEL_CALL Tell(uint32_t* position) override { return *position = out, answer; }
  // Seek and Open have no output, so a step's out has no effect on them. The position asked for is
  // ignored too: what a later Tell says is up to the script alone.
  Result ZEL_CALL Seek(uint32_t) override { return answer; }
  Result ZEL_CALL GetSize(uint32_t* size) override { return *size = out, answer; }
  Result ZEL_CALL Open(uint32_t, uint32_t) override { return answer; }
};

enum class Op { Open, Read, Write, Tell, Seek, GetSize };

// Not every field matters to every Op: argument is used by Read, Write and Seek, and out by those
// with an output.
struct Step {
  Op op;
  uint32_t argument;  // the count asked, or the position sought
  Result answer;
  uint32_t out;  // what the host reports: the count, position or size
};

// The steps run in order on a fresh stream, and breaches must match the whole report exactly, so
// an extra breach fails a case as surely as a missing one.
struct StreamCase {
  const char* name;
  Kind kind;
  std::vector<Step> steps;
  const char* breaches;  // "rule xN" lines
};

// Stands for any failure other than ErrEndOfData, which a Read at the end of the data may answer
// without a breach.
constexpr Result kFailure = ErrNotReady;

// The proxy works out the position and size a stream should have from the host's own earlier
// answers, and compares each new answer with them. An Open, a failed Seek or a failed Read leaves
// the position unknown, so the next Tell is taken as it comes.
TEST(StreamRules, EachWayBrokenAndEachEdgeKept) {
  ReportPath();
  const Kind file = Kind::FileStream, handle = Kind::HostStream;
  // After a Tell of 9 where 8 was due, eight more bytes may lead to 16, the true sum, or to 17,
  // the same one byte off, without a second breach; 18 is a new error and makes x2. With the
  // position at 90 and the size at 100, ten bytes remain: a Read of 20 may give 10 but not 15.
  // That limit holds for a file stream, not for a handle stream.
  const StreamCase cases[] = {
      {"a Tell after a failed Seek is the host's to say", file,
       {{Op::Tell, 0, 0, 40}, {Op::Seek, 100, kFailure, 0}, {Op::Tell, 0, 0, 40}}, ""},
      {"a Tell after a Seek answers the position sought", file,
       {{Op::Seek, 100, 0, 0}, {Op::Tell, 0, 0, 100}}, ""},
      {"a Tell past the position sought", file,
       {{Op::Seek, 100, 0, 0}, {Op::Tell, 0, 0, 101}}, "host.stream.seek-then-tell x1\n"},
      {"a Tell that lags behind a Read", file,
       {{Op::Tell, 0, 0, 0}, {Op::Read, 8, 0, 8}, {Op::Tell, 0, 0, 7}},
       "host.stream.tell-after-read x1\n"},
      {"a Tell wrong once, then right again", file,
       {{Op::Tell, 0, 0, 0}, {Op::Read, 8, 0, 8}, {Op::Tell, 0, 0, 9}, {Op::Read, 8, 0, 8},
        {Op::Tell, 0, 0, 16}},
       "host.stream.tell-after-read x1\n"},
      {"a Tell off by the same amount from then on", file,
       {{Op::Tell, 0, 0, 0}, {Op::Read, 8, 0, 8}, {Op::Tell, 0, 0, 9}, {Op::Read, 8, 0, 8},
        {Op::Tell, 0, 0, 17}},
       "host.stream.tell-after-read x1\n"},
      {"a Tell off by a new amount", file,
       {{Op::Tell, 0, 0, 0}, {Op::Read, 8, 0, 8}, {Op::Tell, 0, 0, 9}, {Op::Read, 8, 0, 8},
        {Op::Tell, 0, 0, 18}},
       "host.stream.tell-after-read x2\n"},
      {"a Tell after a Write", handle,
       {{Op::Tell, 0, 0, 0}, {Op::Write, 10, 0, 10}, {Op::Tell, 0, 0, 10}}, ""},
      {"a Tell that moved past a Write", handle,
       {{Op::Tell, 0, 0, 0}, {Op::Write, 10, 0, 10}, {Op::Tell, 0, 0, 11}},
       "host.stream.tell-after-read x1\n"},
      {"after Open the position is the host's to say", file,
       {{Op::Tell, 0, 0, 0}, {Op::Read, 8, 0, 8}, {Op::Open, 0, 0, 0}, {Op::Tell, 0, 0, 0}}, ""},
      {"after a failed Read the position is the host's to say", file,
       {{Op::Tell, 0, 0, 0}, {Op::Read, 8, kFailure, 0}, {Op::Tell, 0, 0, 50}}, ""},
      {"a Read of more than asked", file, {{Op::Read, 8, 0, 9}},
       "host.stream.read-within-count x1\n"},
      {"a short Read at the end, then the end", file,
       {{Op::Seek, 90, 0, 0}, {Op::GetSize, 0, 0, 100}, {Op::Read, 20, 0, 10},
        {Op::Tell, 0, 0, 100}, {Op::Read, 20, ErrEndOfData, 0}, {Op::Read, 20, 0, 0}},
       ""},
      {"the last bytes with ErrEndOfData", file,
       {{Op::Seek, 90, 0, 0}, {Op::GetSize, 0, 0, 100}, {Op::Read, 20, ErrEndOfData, 10}}, ""},
      {"a Read of more than remains before the end", file,
       {{Op::Seek, 90, 0, 0}, {Op::GetSize, 0, 0, 100}, {Op::Read, 20, 0, 15}},
       "host.stream.end-of-data x1\n"},
      {"a Read at the end answering another failure", file,
       {{Op::Seek, 100, 0, 0}, {Op::GetSize, 0, 0, 100}, {Op::Read, 20, kFailure, 0}},
       "host.stream.end-of-data x1\n"},
      {"a handle stream is held to no size", handle,
       {{Op::Seek, 90, 0, 0}, {Op::GetSize, 0, 0, 100}, {Op::Read, 20, 0, 15},
        {Op::GetSize, 0, 0, 120}},
       ""},
      {"a file's size that grows unwritten", file,
       {{Op::GetSize, 0, 0, 100}, {Op::GetSize, 0, 0, 101}}, "host.stream.size-stable x1\n"},
      {"a file's size that grows by a Write", file,
       {{Op::GetSize, 0, 0, 100}, {Op::Write, 10, 0, 10}, {Op::GetSize, 0, 0, 110}}, ""},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake and a new proxy for each case, so that no position or size learnt in one case is
    // held against the next.
    ScriptedStream fake;
    ProxyCore* proxy = MakeProxy(c.kind, static_cast<HostStream*>(&fake), Toward::Module);
    RegisterProxy(proxy);
    auto* stream = static_cast<HostStream*>(proxy->Outer());
    // Larger than the largest count asked, 20. ScriptedStream never touches it, so a step may
    // report more bytes than were asked for without writing outside it.
    uint8_t buffer[32];
    for (const Step& step : c.steps) {
      // The script is set before the call, as the fake answers with whatever it holds at that
      // moment.
      fake.answer = step.answer;
      fake.out = step.out;
      uint32_t got = 0;
      Result r = 0;
      switch (step.op) {
        case Op::Open: r = stream->Open(0, 0); break;
        case Op::Read: r = stream->Read(buffer, step.argument, &got); break;
        case Op::Write: r = stream->Write(buffer, step.argument, &got); break;
        case Op::Tell: r = stream->Tell(&got); break;
        case Op::Seek: r = stream->Seek(step.argument); break;
        case Op::GetSize: r = stream->GetSize(&got); break;
      }
      // What the host answered reaches the module as it was.
      EXPECT_EQ(r, step.answer);
      // Checked for failures as well, since a count given along with a failure has to reach the
      // module too. Open and Seek are left out because they have no output to compare.
      if (step.op != Op::Open && step.op != Op::Seek) {
        EXPECT_EQ(got, step.out);
      }
    }
    // Taken back before the next case, or its breaches would be counted there as well.
    EXPECT_EQ(TakeBreaches(), c.breaches);
    Retire(proxy);
  }
}

// A dictionary gives back what the module put in it, texts included.
struct TextDictionary final : Dictionary {
  ZEL_FAKE_UNKNOWN
  std::string stored;
  std::string given;  // what Get answers, when not empty
  Result get = 0, put = 0;
  Result ZEL_CALL Get(uint32_t, void* buffer, uint32_t size, const char*) override {
    const std::string& text = given.empty() ? stored : given;
    // The text is copied only if its closing zero fits too: "ZEL" needs a size of at least 4.
    // Otherwise the buffer stays as it was, while the answer is still get.
    if (get == 0 && size > text.size()) std::memcpy(buffer, text.c_str(), text.size() + 1);
    return get;
  }
  Result ZEL_CALL Put(uint32_t, const void* value, uint32_t, const char*) override {
    // Reads up to the closing zero and ignores the size, which the test gives as 0. A Put that
    // fails stores nothing.
    if (put == 0) stored = static_cast<const char*>(value);
    return put;
  }
};

TEST(DictionaryRules, TextsComeBackAsPut) {
  ReportPath();
  struct Case {
    const char* name;
    Result put, get;
    const char* given;
    uint32_t asked;  // the type the Get asks for
    const char* breaches;
  };
  // A failed Get is a breach only when the Put succeeded and the same type is asked for: text put
  // and asked for as kTypeInt32 may be refused, and a refused Put promises nothing. "SND" coming
  // back for "ZEL" is a breach even though the Get succeeds.
  const Case cases[] = {
      {"the text put", 0, 0, "", kTypeText, ""},
      {"another text", 0, 0, "SND", kTypeText, "host.dictionary.gives-back x1\n"},
      {"not found after a Put", 0, ErrNotSupported, "", kTypeText,
       "host.dictionary.gives-back x1\n"},
      {"asked with another type", 0, ErrNotSupported, "", kTypeInt32, ""},
      {"not found after a Put that failed", ErrNotSupported, ErrNotSupported, "", kTypeText, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextDictionary fake;
    fake.put = c.put;
    ProxyCore* proxy = MakeProxy(Kind::Dictionary, static_cast<Dictionary*>(&fake), Toward::Module);
    RegisterProxy(proxy);
    auto* dictionary = static_cast<Dictionary*>(proxy->Outer());
    EXPECT_EQ(dictionary->Put(kTypeText, "ZEL", 0, "Format_Name"), c.put);
    fake.get = c.get;
    fake.given = c.given;
    char got[16] = {};
    EXPECT_EQ(dictionary->Get(c.asked, got, sizeof got, "Format_Name"), c.get);
    EXPECT_EQ(TakeBreaches(), c.breaches);
    Retire(proxy);
  }
}

// A reference count kept below zero, and calls after the last release, on
// either side.
TEST(ReferenceRules, AfterTheLastReleaseOnEitherSide) {
  ReportPath();
  struct Case {
    const char* name;
    Kind kind;
    Toward toward;
    std::function<void(Unknown*)> after;
    const char* breaches;
  };
  // Three acts on each side, an AddRef, a Release and an ordinary call, and one case that does
  // nothing. A Release too many is told as a count below zero, the other two as use after release.
  // The rule's prefix names the side at fault: a proxy toward the host is called by the host.
  const Case cases[] = {
      {"the host's AddRef", Kind::Reader, Toward::Host, [](Unknown* o) { o->AddRef(); },
       "host.objects.after-release x1\n"},
      {"the host's Release", Kind::Reader, Toward::Host, [](Unknown* o) { o->Release(); },
       "host.references.below-zero x1\n"},
      {"the host's call", Kind::Reader, Toward::Host,
       [](Unknown* o) {
         uint32_t n;
         static_cast<SoundReader*>(o)->CountReceptorKinds(&n);
       },
       "host.objects.after-release x1\n"},
      {"the module's AddRef", Kind::HostStream, Toward::Module, [](Unknown* o) { o->AddRef(); },
       "module.objects.after-release x1\n"},
      {"the module's Release", Kind::HostStream, Toward::Module, [](Unknown* o) { o->Release(); },
       "module.references.below-zero x1\n"},
      {"the module's call", Kind::HostStream, Toward::Module,
       [](Unknown* o) { static_cast<HostStream*>(o)->Seek(0); },
       "module.objects.after-release x1\n"},
      {"nothing after", Kind::HostStream, Toward::Module, [](Unknown*) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeReader reader;
    FakeHostStream stream;
    // Each fake is cast to its interface before it becomes void*, because Cross gets a bare
    // pointer and has to take it for an object of the given kind. A cast straight from the fake's
    // own type would not be sure to give the interface's address.
    void* inner = c.kind == Kind::Reader ? static_cast<void*>(static_cast<SoundReader*>(&reader))
                                         : static_cast<void*>(static_cast<HostStream*>(&stream));
    auto* object = static_cast<Unknown*>(Cross(inner, c.kind, Handover::Reference, c.toward));
    ASSERT_NE(object, inner);
    // Cross hands over one reference, so the count goes from 1 to 2, back to 1, and then to 0. The
    // second Release is the last one allowed, and up to there no breach may be reported.
    object->AddRef();
    object->Release();
    object->Release();
    EXPECT_EQ(TakeBreaches(), "");
    // The proxy has to answer even now, after its last release, or it could not tell what was done
    // too late.
    c.after(object);
    EXPECT_EQ(TakeBreaches(), c.breaches);
  }
}

// A block receptor that lends its own buffer of 64 bytes, or what a case
// says.
struct LendingReceptor final : FakeBlockReceptor {
  uint8_t buffer[64] = {};
  // Points into the object itself, so a receptor must stay where it was built; a copy would lend
  // the first one's buffer.
  void* lends = buffer;
  uint32_t capacity = sizeof buffer;
  void* put = nullptr;
  uint32_t count = 0;
  // Answers for IID_SoundReceptor alone, on which the refusal in AReceptorOfAnotherKindIsRefused
  // depends.
  Result ZEL_CALL QueryInterface(const Guid& id, void** object) override {
    *object = id == IID_SoundReceptor ? this : nullptr;
    return *object != nullptr ? 0 : ErrNoInterface;
  }
  // The size asked for is ignored, so a case decides what is lent by setting lends and capacity
  // beforehand.
  Result ZEL_CALL GetBuffer(uint32_t, void** out, uint32_t* size) override {
    *out = lends;
    *size = capacity;
    return 0;
  }
  Result ZEL_CALL PutBuffer(void* at, uint32_t n) override {
    put = at;
    count = n;
    return 0;
  }
};

// The module's side of GetBuffer and PutBuffer, and the host's of GetBuffer.
TEST(BufferRules, LentAndPutBack) {
  ReportPath();
  struct Case {
    const char* name;
    std::function<void(SoundReceptor*, LendingReceptor&)> module;
    const char* breaches;
  };
  // Plays the module's part of a lend and returns what the proxy gave it, which is not the host's
  // own buffer. It is null when the host lent null.
  const auto lend = [](SoundReceptor* r) {
    void* buffer = nullptr;
    uint32_t capacity = 0;
    r->GetBuffer(64, &buffer, &capacity);
    return static_cast<uint8_t*>(buffer);
  };
  // Each case its own objects, kept to the end: one lent again (or one at
  // the address of one gone) keeps its proxy.
  static std::list<LendingReceptor> hosts;
  // The module writes to a buffer of the proxy's, and PutBuffer brings the bytes to the host. That
  // is why handing back host.buffer counts as a buffer never lent, and why the bytes next to the
  // lent 64 can be watched.
  const Case cases[] = {
      {"lent, filled and put back whole",
       [&](SoundReceptor* r, LendingReceptor& host) {
         uint8_t* b = lend(r);
         std::memset(b, 7, 64);
         r->PutBuffer(b, 64);
         // The module's bytes reach the host's own buffer, with the count.
         EXPECT_EQ(host.put, host.buffer);
         EXPECT_EQ(host.count, 64u);
         EXPECT_EQ(host.buffer[63], 7);
       },
       ""},
      {"nothing put back when nothing was lent",
       [&](SoundReceptor* r, LendingReceptor&) { r->PutBuffer(nullptr, 0); }, ""},
      {"a null lend, put back", [&](SoundReceptor* r, LendingReceptor& host) {
         // A null buffer of no capacity is allowed, while the next case, a real buffer with a
         // capacity of 0, is the host's breach.
         host.lends = nullptr;
         host.capacity = 0;
         uint8_t* b = lend(r);
         r->PutBuffer(b, 0);
       },
       ""},
      {"a lend of 0 bytes", [&](SoundReceptor* r, LendingReceptor& host) {
         host.capacity = 0;
         uint8_t* b = lend(r);
         r->PutBuffer(b, 0);
       },
       "host.receptor.buffer-lent x1\n"},
      {"a buffer put back that was never lent",
       [&](SoundReceptor* r, LendingReceptor& host) { r->PutBuffer(host.buffer, 4); },
       "module.receptor.buffer-returned x1\n"},
      {"another buffer put back than the one lent", [&](SoundReceptor* r, LendingReceptor& host) {
         // The first lend is still out when the host's own address is put back in its place.
         lend(r);
         r->PutBuffer(host.buffer, 4);
       },
       "module.receptor.buffer-returned x1\n"},
      {"a second GetBuffer while the first is out", [&](SoundReceptor* r, LendingReceptor&) {
         // The breach is the second GetBuffer. Putting that buffer back afterwards adds none, so
         // the count stays at 1.
         lend(r);
         uint8_t* b = lend(r);
         r->PutBuffer(b, 4);
       },
       "module.receptor.buffer-returned x1\n"},
      {"more put back than was lent", [&](SoundReceptor* r, LendingReceptor& host) {
         // One byte more than the 64 lent. The proxy reports it but still passes the count on, so
         // the host sees 65.
         r->PutBuffer(lend(r), 65);
         EXPECT_EQ(host.count, 65u);
       },
       "module.receptor.buffer-returned x1\n"},
      {"a byte written before the buffer", [&](SoundReceptor* r, LendingReceptor&) {
         uint8_t* b = lend(r);
         // Flipping the bits changes the byte whatever it held, where writing a fixed value might
         // happen to match it. The overstep is noticed by the time the buffer has been put back.
         b[-1] ^= 0xFF;
         r->PutBuffer(b, 64);
       },
       "module.buffers.writes-inside x1\n"},
      {"a byte written after the buffer", [&](SoundReceptor* r, LendingReceptor&) {
         uint8_t* b = lend(r);
         // The lend covers b[0] to b[63], so this is the first byte past it.
         b[64] ^= 0xFF;
         r->PutBuffer(b, 64);
       },
       "module.buffers.writes-inside x1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A list builds each receptor in place and never moves it, so the reference, and the pointer
    // the receptor keeps to its own buffer, stay good as more are added.
    LendingReceptor& host = hosts.emplace_back();
    Lend lent(static_cast<SoundReceptor*>(&host), Kind::HostReceptor, Toward::Module);
    c.module(lent.As<SoundReceptor>(), host);
    EXPECT_EQ(TakeBreaches(), c.breaches);
  }
}

// The module's sound stream reading into the host's buffer.
struct WritingSoundStream final : FakeSoundStreamSlots {
  // Does the writing and returns the count to report, so a case can make the two disagree.
  std::function<uint32_t(uint8_t*, uint32_t)> read;
  Result ZEL_CALL Read(void* buffer, uint32_t count, uint32_t* got) override {
    *got = read(static_cast<uint8_t*>(buffer), count);
    return 0;
  }
};

TEST(SoundStreamRules, ReadsWithinTheBufferAndTheCount) {
  ReportPath();
  struct Case {
    const char* name;
    std::function<uint32_t(uint8_t*, uint32_t)> read;
    const char* breaches;
  };
  // The comma expressions write first and then give the count. For "more than asked" nothing is
  // written and 17 is reported for a count of 16. The writes to b[n] and b[-1] rely on the proxy
  // passing a buffer of its own with room around it, as the host's has exactly 16 bytes.
  const Case cases[] = {
      {"the whole buffer", [](uint8_t* b, uint32_t n) { return std::memset(b, 3, n), n; }, ""},
      {"a short read", [](uint8_t* b, uint32_t) { return b[0] = 3, 1u; }, ""},
      {"more than asked", [](uint8_t*, uint32_t n) { return n + 1; },
       "module.stream.read-within-count x1\n"},
      {"a byte after the buffer", [](uint8_t* b, uint32_t n) { return b[n] ^= 0xFF, n; },
       "module.buffers.writes-inside x1\n"},
      {"a byte before the buffer", [](uint8_t* b, uint32_t n) { return b[-1] ^= 0xFF, n; },
       "module.buffers.writes-inside x1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WritingSoundStream module;
    module.read = c.read;
    ProxyCore* proxy = MakeProxy(Kind::SoundStream, static_cast<SoundStream*>(&module), Toward::Host);
    RegisterProxy(proxy);
    // Starts as zeros, which lets the first byte tell the cases apart: the two without a breach
    // write a 3 there, and the other three leave it at 0.
    uint8_t buffer[16] = {};
    uint32_t got = 0;
    EXPECT_EQ(static_cast<SoundStream*>(proxy->Outer())->Read(buffer, 16, &got), 0u);
    // The module's bytes reach the host's buffer.
    EXPECT_EQ(buffer[0], 3 * (c.breaches[0] == '\0'));
    EXPECT_EQ(TakeBreaches(), c.breaches);
    Retire(proxy);
  }
}

// Push and what may follow an answer of ErrMoreData.
TEST(DeliveryRules, WhatFollowsMoreData) {
  ReportPath();
  struct Case {
    const char* name;
    std::function<void(SoundReader*, Unknown*)> host;
    const char* breaches;
    bool note;
  };
  // An answer of ErrMoreData leaves a delivery waiting, and the host owes another Push. Any other
  // call on the reader, or the end of the run, is a breach while it waits. A Push with a different
  // answer, a new source or the last release ends the wait, the release with a note instead of a
  // breach.
  const Case cases[] = {
      {"another call on the reader",
       [](SoundReader* r, Unknown*) {
         uint32_t n;
         r->CountReceptorKinds(&n);
       },
       "host.reader.push-on-more-data x1\n", false},
      {"the end with the delivery waiting", [](SoundReader*, Unknown*) { CheckDeliveriesAtEnd(); },
       "host.reader.push-on-more-data x1\n", false},
      {"Push again until it answers something else",
       [](SoundReader* r, Unknown* receptor) {
         // Changes what the fake module answers, so that this second Push ends the delivery and
         // the calls after it are allowed again.
         Noted::forced = ErrEndOfData;
         r->Push(receptor, IID_SoundReceptor);
         uint32_t n;
         r->CountReceptorKinds(&n);
         // Shows that nothing is left waiting: in the second case above, the same check reports a
         // breach.
         CheckDeliveriesAtEnd();
       },
       "", false},
      {"a new source, then anything",
       [](SoundReader* r, Unknown*) {
         r->SetSource(nullptr);
         uint32_t n;
         r->CountReceptorKinds(&n);
         CheckDeliveriesAtEnd();
       },
       "", false},
      {"the last release: a cancel", [](SoundReader* r, Unknown*) { r->Release(); }, "", true},
  };
  // Kept past the loop so that no later object takes the address of one already wrapped, which
  // could bring back its proxy.
  static std::list<FakeReader> modules;
  static std::list<LendingReceptor> receptors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeReader& module = modules.emplace_back();
    LendingReceptor& receptor = receptors.emplace_back();
    auto* reader = static_cast<SoundReader*>(Cross(static_cast<SoundReader*>(&module), Kind::Reader,
                                                   Handover::Reference, Toward::Host));
    // Set before the Push that has to answer ErrMoreData. It is shared by the fakes, not held by
    // this one, so it is put back to 0 below, or later tests would get it in place of their slots'
    // own codes.
    Noted::forced = ErrMoreData;
    auto* asReceptor = static_cast<Unknown*>(static_cast<SoundReceptor*>(&receptor));
    EXPECT_EQ(reader->Push(asReceptor, IID_SoundReceptor), ErrMoreData);
    c.host(reader, asReceptor);
    Noted::forced = 0;
    // The text is read before anything is withdrawn, because the note of a cancelled delivery is
    // looked for in it as well as the breaches.
    const std::string text = ReportText();
    EXPECT_EQ(text.find("the delivery was cancelled") != std::string::npos, c.note) << text;
    EXPECT_EQ(Breaches(text), c.breaches);
    TakeBreaches();
    // Looked up anew because the last case has already released the reader, and there may be no
    // proxy left to retire.
    if (ProxyCore* proxy = FindProxy(reader)) Retire(proxy);
  }
}

// A receptor pushed as a kind it does not answer for is refused before the
// module sees it.
TEST(DeliveryRules, AReceptorOfAnotherKindIsRefused) {
  ReportPath();
  FakeReader module;
  LendingReceptor receptor;
  auto* reader = static_cast<SoundReader*>(
      Cross(static_cast<SoundReader*>(&module), Kind::Reader, Handover::Reference, Toward::Host));
  auto* asReceptor = static_cast<Unknown*>(static_cast<SoundReceptor*>(&receptor));
  // The proxy gives this answer itself; the empty name on the next line shows that the module's
  // Push never ran.
  EXPECT_EQ(reader->Push(asReceptor, IID_SoundStreamReceptor), ErrNoInterface);
  EXPECT_EQ(module.name, "");
  EXPECT_EQ(TakeBreaches(), "host.reader.receptor-kind x1\n");
  // The same receptor under the kind it does answer for goes through, and Code(14) is the fake's
  // answer for slot 14, Push.
  EXPECT_EQ(reader->Push(asReceptor, IID_SoundReceptor), Code(14));
  EXPECT_EQ(module.name, "Push");
  EXPECT_EQ(TakeBreaches(), "");
  reader->Release();
}

// A stream receptor whose SetStream calls into the module: the stream handed
// over is the receptor's to read inside the call; anything else of the
// module is a call from inside a callback.
struct NestingReceptor final : FakeStreamReceptor {
  std::function<void(SoundStream*)> inside;
  Result ZEL_CALL SetStream(SoundStream* stream) override {
    // Runs while SetStream is still under way, so whatever it calls is a call made from inside the
    // callback.
    inside(stream);
    return Answer("SetStream", 7);
  }
};

TEST(CallRules, NestedCallsInsideSetStream) {
  ReportPath();
  FakeReader otherReader;
  FakeSoundStream otherStream;
  // Two more objects of the module, wrapped before any callback runs, so that the cases can call
  // something other than the stream handed over.
  auto* reader = static_cast<SoundReader*>(Cross(static_cast<SoundReader*>(&otherReader),
                                                 Kind::Reader, Handover::Reference, Toward::Host));
  auto* another = static_cast<SoundStream*>(Cross(static_cast<SoundStream*>(&otherStream),
                                                  Kind::SoundStream, Handover::Reference,
                                                  Toward::Host));
  struct Case {
    const char* name;
    std::function<void(SoundStream*)> inside;
    const char* breaches;
    std::string call;  // the call from inside, as the line names it
  };
  // The names are needed to build the call lines expected in the report, so they are taken while
  // both proxies are known to exist.
  const std::string readerName = FindProxy(reader)->Name(), anotherName = FindProxy(another)->Name();
  // Reading, telling and counting references on the stream handed over is allowed. The second
  // stream shows that the leave is for that one object and not for sound streams in general.
  const Case cases[] = {
      {"the stream handed over, read to its end",
       [](SoundStream* s) {
         uint8_t buffer[8];
         uint32_t got;
         s->Read(buffer, sizeof buffer, &got);
         s->Tell(&got);
         s->AddRef();
         s->Release();
       },
       "", ""},
      {"another object of the module",
       [&](SoundStream*) {
         uint32_t n;
         reader->CountReceptorKinds(&n);
       },
       "host.calls.one-at-a-time x1\n", readerName + ".CountReceptorKinds"},
      {"another sound stream of the module",
       [&](SoundStream*) {
         uint8_t buffer[8];
         uint32_t got;
         another->Read(buffer, sizeof buffer, &got);
       },
       "host.calls.one-at-a-time x1\n", anotherName + ".Read"},
  };
  static std::list<NestingReceptor> hosts;
  static std::list<FakeSoundStream> streams;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NestingReceptor& host = hosts.emplace_back();
    host.inside = c.inside;
    FakeSoundStream& handed = streams.emplace_back();
    // Declared outside the block because the report is compared after the lend, and with it the
    // receptor's proxy, has gone out of use.
    std::string receptorName;
    {
      // As the module's Push runs, it hands its stream to the receptor.
      static const char push = 0;
      // Makes the probe believe a Push on SoundReader#9 is running, which is the name the report
      // must give below. Being declared before the lend, it is destroyed after it, so the lend
      // lies wholly within the call.
      IntoModule running(&push, CallName{"SoundReader", 9, "Push"});
      Lend lent(static_cast<SoundStreamReceptor*>(&host), Kind::HostStreamReceptor, Toward::Module);
      receptorName = FindProxy(lent.As<void>())->Name();
      // The fake is passed bare, as the module would pass it. Code(7) is the receptor's answer,
      // given once the nested calls are done.
      EXPECT_EQ(lent.As<SoundStreamReceptor>()->SetStream(&handed), Code(7));
    }
    const std::string text = ReportText();
    if (!c.call.empty()) {
      EXPECT_NE(text.find("  call: " + c.call + " from inside " + receptorName +
                          ".SetStream, a callback the module made during SoundReader#9.Push\n"),
                std::string::npos)
          << text;
    }
    EXPECT_EQ(TakeBreaches(), c.breaches);
  }
  reader->Release();
  another->Release();
}

// NegotiateFormat's answers against the lists offered.
struct ChoosingReceptor final : FakeBlockReceptor {
  Guid format, decoder;
  Result answer = 0;
  Result ZEL_CALL NegotiateFormat(uint32_t, const uint32_t*, uint32_t, uint32_t, const uint32_t*,
                                  uint32_t formatCount, Guid* formats, uint32_t decoderCount,
                                  Guid* decoders) override {
    // The lists serve as both offer and answer: the choice overwrites the first entry of each, and
    // does so even when the receptor then refuses.
    if (formatCount > 0) formats[0] = format;
    if (decoderCount > 0) decoders[0] = decoder;
    return answer;
  }
};

TEST(NegotiationRules, AnswersFromTheOffer) {
  ReportPath();
  // HostServicesClass serves as the foreign one because it is a valid identifier that is in
  // neither list offered.
  const Guid none{}, stored = NativeFileFormat, decoder = ZelDecoder,
             foreign = HostServicesClass;
  struct Case {
    const char* name;
    Guid format, decoder;
    Result answer;
    const char* breaches;
  };
  // A stored file and a decoder together break a rule only if the receptor accepts: the same pair
  // with ErrNotSupported is no breach, as a refusal chooses nothing.
  const Case cases[] = {
      {"decoded", none, decoder, 0, ""},
      {"the whole file as stored", stored, none, 0, ""},
      {"neither", none, none, 0, ""},
      {"both", stored, decoder, 0, "host.receptor.whole-file-with-decoder x1\n"},
      {"both, refused by the receptor", stored, decoder, ErrNotSupported, ""},
      {"a format not offered", foreign, none, 0, "host.receptor.negotiate-from-offer x1\n"},
      {"a decoder not offered", none, foreign, 0, "host.receptor.negotiate-from-offer x1\n"},
  };
  static std::list<ChoosingReceptor> hosts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChoosingReceptor& host = hosts.emplace_back();
    host.format = c.format;
    host.decoder = c.decoder;
    host.answer = c.answer;
    Lend lent(static_cast<SoundReceptor*>(&host), Kind::HostReceptor, Toward::Module);
    const uint32_t rates[1] = {22050}, depths[1] = {16};
    // Built again for each case, since the receptor writes its choice over the first entries and
    // the next case needs the full offer.
    Guid formats[2] = {none, stored}, decoders[2] = {none, decoder};
    EXPECT_EQ(lent.As<SoundReceptor>()->NegotiateFormat(1, rates, 0, 1, depths, 2, formats, 2,
                                                        decoders),
              c.answer);
    // The host's choice reaches the module.
    EXPECT_EQ(formats[0], c.format);
    // Holds for the breaches too: a choice that was not offered is reported, yet passed on as the
    // host made it.
    EXPECT_EQ(decoders[0], c.decoder);
    EXPECT_EQ(TakeBreaches(), c.breaches);
  }
}

// The module handing out no object where it answers success.
struct HandsOutNothing final : FakeSoundStreamSlots {
  // Answers success and sets the anchor to null, the pair the rule forbids.
  Result ZEL_CALL GetAnchor(Dictionary** anchor) override { return *anchor = nullptr, 0; }
};

TEST(ModuleRules, SuccessWithNoObject) {
  ReportPath();
  HandsOutNothing module;
  ProxyCore* proxy = MakeProxy(Kind::SoundStream, static_cast<SoundStream*>(&module), Toward::Host);
  RegisterProxy(proxy);
  Dictionary* anchor = nullptr;
  // The proxy reports the breach but leaves the answer as it was, so the caller still sees
  // success.
  EXPECT_EQ(static_cast<SoundStream*>(proxy->Outer())->GetAnchor(&anchor), 0u);
  EXPECT_EQ(TakeBreaches(), "module.references.handed-out x1\n");
  Retire(proxy);
}

// GetHostModule: null for the running program, a handle of a loaded module,
// or something that is no handle.
struct ModuleInfo final : HostModuleInfo {
  ZEL_FAKE_UNKNOWN
  void* handle = nullptr;
  // Sets the handle alone and leaves the second output to the caller's initial value.
  Result ZEL_CALL GetHostModule(void** module, uint32_t*) override { return *module = handle, 0; }
};

TEST(ModuleInfoRules, AHandleTheModuleCanName) {
  ReportPath();
  // Its address is a valid pointer that belongs to no loaded module's handle, so the probe has to
  // find that out without relying on null.
  static int notAHandle;
#if defined(_WIN32)
  // This call does not add to the module's reference count, so there is nothing to give back on
  // Windows.
  void* program = reinterpret_cast<void*>(GetModuleHandleA(nullptr));
#else
  // With a null name dlopen gives a handle for the running program, and that handle has to be
  // closed, which happens at the end of the test.
  void* program = dlopen(nullptr, RTLD_NOW);
#endif
  struct Case {
    const char* name;
    void* handle;
    const char* breaches;
  };
  const Case cases[] = {
      {"null", nullptr, ""},
      {"the program's own", program, ""},
      {"no handle", &notAHandle, "host.module-info.handle x1\n"},
  };
  static std::list<ModuleInfo> hosts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleInfo& host = hosts.emplace_back();
    host.handle = c.handle;
    Lend lent(static_cast<HostModuleInfo*>(&host), Kind::ModuleInfo, Toward::Module);
    void* module = nullptr;
    uint32_t value = 0;
    EXPECT_EQ(lent.As<HostModuleInfo>()->GetHostModule(&module, &value), 0u);
    // Even the pointer that is no handle reaches the module unchanged.
    EXPECT_EQ(module, c.handle);
    EXPECT_EQ(TakeBreaches(), c.breaches);
  }
#if !defined(_WIN32)
  // Closed only after the loop, as the second case needs the handle to be open while the probe
  // checks it.
  dlclose(program);
#endif
}

}  // namespace
}  // namespace zel::probe
