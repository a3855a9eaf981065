// What the probe's own tests share: a report path of the process's own, fakes
// whose every slot notes its name and first argument and answers a code of
// its own, and the run of a table of slots through a proxy of a fake.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

#include "probe/proxy.h"
#include "probe/report.h"
#include <zel/host_objects.h>
#include <zel/module_interfaces.h>
#include <zel/sound_description.h>

namespace zel::probe::fakes {

// What the probe would report goes aside, one file a process: the tests run
// in parallel.
inline const std::string& ReportPath() {
  static const std::string path = [] {
#if defined(_WIN32)
    const std::string name = "probe-forwarding-" + std::to_string(_getpid()) + ".txt";
    _putenv_s("ZEL_PROBE_REPORT", name.c_str());
#else
    const std::string name = "probe-forwarding-" + std::to_string(getpid()) + ".txt";
    setenv("ZEL_PROBE_REPORT", name.c_str(), 1);
#endif
    return name;
  }();
  return path;
}

// The report as it stands, written now; the file is removed.
inline std::string ReportText() {
  WriteReport();
  std::string text;
  if (std::FILE* file = std::fopen(ReportPath().c_str(), "r")) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    std::fclose(file);
  }
  std::remove(ReportPath().c_str());
  return text;
}

// The last line of a report.
inline std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return std::string();
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

inline const char* kNoBreach = "zelprobe: 0 breaches (0 by the host, 0 by the module)";

// The answer of the slot at index n of an interface's table.
constexpr Result Code(int slot) { return 0x80047000u + static_cast<Result>(slot); }

struct Noted {
  // Answered by every slot in place of its own code, when not 0.
  static inline Result forced = 0;
  std::string name;
  uint64_t value = 0;
  Result Answer(const char* slotName, int slot, uint64_t first = 0) {
    name = slotName;
    value = first;
    return forced != 0 ? forced : Code(slot);
  }
};

#define ZEL_FAKE_UNKNOWN                                                        \
  Result ZEL_CALL QueryInterface(const Guid&, void** object) override {         \
    *object = nullptr;                                                          \
    return ErrNoInterface;                                                      \
  }                                                                             \
  uint32_t ZEL_CALL AddRef() override { return 2; }                             \
  uint32_t ZEL_CALL Release() override { return 1; }

// What a host answering a COM status in the slot gets from the probe.
enum class Status {
  Reported,   // host.results.codes, the status passed on unchanged
  Passed,     // no breach: the slot's answer is no success-or-failure code
  NotAnswer,  // the slot answers no result code at all
};

template <class I>
struct Slot {
  const char* name;
  int slot;
  uint64_t value;
  std::function<Result(I*)> call;
  Status status = Status::Reported;
};

// Each slot through a fresh proxy of the fake, as the side toward it sees it:
// the same slot, its first argument, and its answer back unchanged.
template <class I, class Fake>
void ExpectForwarded(Kind kind, Toward toward, const std::vector<Slot<I>>& slots) {
  ReportPath();
  for (const Slot<I>& slot : slots) {
    SCOPED_TRACE(slot.name);
    Fake fake;
    ProxyCore* proxy = MakeProxy(kind, static_cast<I*>(&fake), toward);
    ASSERT_NE(proxy, nullptr);
    RegisterProxy(proxy);
    EXPECT_EQ(slot.call(static_cast<I*>(proxy->Outer())), Code(slot.slot));
    EXPECT_EQ(fake.name, slot.name);
    EXPECT_EQ(fake.value, slot.value);
    Retire(proxy);
  }
  std::FILE* report = std::fopen(ReportPath().c_str(), "r");
  EXPECT_EQ(report, nullptr) << "the probe reported a breach";
  if (report != nullptr) {
    std::fclose(report);
    std::remove(ReportPath().c_str());
  }
}

// Each slot of a host object answering the status 1: the host is told, in
// the slots whose answer is success or failure, and the module gets the 1.
template <class I, class Fake>
void ExpectStatusTold(Kind kind, const std::vector<Slot<I>>& slots) {
  ReportPath();
  Noted::forced = 1;
  for (const Slot<I>& slot : slots) {
    if (slot.status == Status::NotAnswer) continue;
    SCOPED_TRACE(slot.name);
    Fake fake;
    ProxyCore* proxy = MakeProxy(kind, static_cast<I*>(&fake), Toward::Module);
    ASSERT_NE(proxy, nullptr);
    RegisterProxy(proxy);
    EXPECT_EQ(slot.call(static_cast<I*>(proxy->Outer())), 1u);
    EXPECT_EQ(fake.name, slot.name);
    const std::string call = proxy->Name() + "." + slot.name;
    const std::string text = ReportText();
    if (slot.status == Status::Reported) {
      EXPECT_NE(text.find("host.results.codes (by the host)\n"), std::string::npos) << text;
      EXPECT_NE(text.find("  call: " + call + "() -> 0x00000001: a status"), std::string::npos)
          << text;
      Withdraw(rules::kResultCodes, call);
    } else {
      EXPECT_EQ(LastLine(text), kNoBreach) << text;
    }
    EXPECT_EQ(LastLine(ReportText()), kNoBreach);
    Retire(proxy);
  }
  Noted::forced = 0;
}

// The thirteen slots a host stream and the sound stream share.
template <class I>
struct FakeStreamSlots : I, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL Open(uint32_t mode, uint32_t) override { return Answer("Open", 3, mode); }
  Result ZEL_CALL Close() override { return Answer("Close", 4); }
  Result ZEL_CALL Read(void*, uint32_t count, uint32_t* read) override {
    *read = 0;
    return Answer("Read", 5, count);
  }
  Result ZEL_CALL ReadRaw(void*, uint32_t count, uint32_t* read) override {
    *read = 0;
    return Answer("ReadRaw", 6, count);
  }
  Result ZEL_CALL Write(const void*, uint32_t count, uint32_t* written) override {
    *written = 0;
    return Answer("Write", 7, count);
  }
  Result ZEL_CALL Tell(uint32_t*) override { return Answer("Tell", 8); }
  Result ZEL_CALL Seek(uint32_t position) override { return Answer("Seek", 9, position); }
  Result ZEL_CALL GetSize(uint32_t*) override { return Answer("GetSize", 10); }
  Result ZEL_CALL Flush() override { return Answer("Flush", 11); }
  Result ZEL_CALL Control(uint32_t a, uint32_t) override { return Answer("Control", 12, a); }
};

struct FakeHostStream final : FakeStreamSlots<HostStream> {};

struct FakeSoundStreamSlots : FakeStreamSlots<SoundStream> {
  Result ZEL_CALL SetHostStream(HostStream*) override { return Answer("SetHostStream", 13); }
  Result ZEL_CALL PrepareDecoder(void*) override { return Answer("PrepareDecoder", 14); }
  Result ZEL_CALL GetAnchor(Dictionary** anchor) override {
    *anchor = nullptr;
    return Answer("GetAnchor", 15);
  }
  Result ZEL_CALL GoToAnchor(Dictionary*) override { return Answer("GoToAnchor", 16); }
  Result ZEL_CALL GetBufferSize(uint32_t*) override { return Answer("GetBufferSize", 17); }
};

struct FakeSoundStream final : FakeSoundStreamSlots {};

struct FakeReader : SoundReader, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL CountReceptorKinds(uint32_t*) override { return Answer("CountReceptorKinds", 3); }
  Result ZEL_CALL GetReceptorKind(uint32_t index, Guid*) override {
    return Answer("GetReceptorKind", 4, index);
  }
  Result ZEL_CALL SetSource(Unknown*) override { return Answer("SetSource", 5); }
  Result ZEL_CALL SetProperties(Dictionary*) override { return Answer("SetProperties", 6); }
  Result ZEL_CALL GetProperties(Dictionary** d) override {
    *d = nullptr;
    return Answer("GetProperties", 7);
  }
  Result ZEL_CALL GetDefaultProperties(Dictionary** d) override {
    *d = nullptr;
    return Answer("GetDefaultProperties", 8);
  }
  Result ZEL_CALL UnsupportedLookup(uint32_t value, uint32_t*) override {
    return Answer("UnsupportedLookup", 9, value);
  }
  Result ZEL_CALL IgnoredPair(uint32_t a, uint32_t) override { return Answer("IgnoredPair", 10, a); }
  Result ZEL_CALL UnsupportedGet(uint32_t*) override { return Answer("UnsupportedGet", 11); }
  Result ZEL_CALL UnsupportedGetFlagged(uint32_t value, uint8_t*, uint32_t*) override {
    return Answer("UnsupportedGetFlagged", 12, value);
  }
  Result ZEL_CALL UnsupportedSet(uint32_t value) override { return Answer("UnsupportedSet", 13, value); }
  Result ZEL_CALL Push(Unknown*, const Guid&) override { return Answer("Push", 14); }
  Result ZEL_CALL ParseHeader(HostStream*, SoundDescription*) override {
    return Answer("ParseHeader", 15);
  }
  Result ZEL_CALL OpenSource(Unknown*, SoundStream** stream, HostStream** host) override {
    *stream = nullptr;
    *host = nullptr;
    return Answer("OpenSource", 16);
  }
  Result ZEL_CALL ReadBlock(SoundStream*, SoundReceptor*, uint32_t sizeHint, uint32_t*) override {
    return Answer("ReadBlock", 17, sizeHint);
  }
};

// Slots 3 to 6 of both receptor kinds.
template <class I>
struct FakeReceptorSlots : I, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL SetOutputStream(HostStream*) override { return Answer("SetOutputStream", 3); }
  Result ZEL_CALL ReservedOperation(uint32_t value) override {
    return Answer("ReservedOperation", 4, value);
  }
  Result ZEL_CALL NegotiateFormat(uint32_t rateCount, const uint32_t*, uint32_t, uint32_t,
                                  const uint32_t*, uint32_t, Guid*, uint32_t, Guid*) override {
    return Answer("NegotiateFormat", 5, rateCount);
  }
  Result ZEL_CALL SetDescription(SoundDescription* d) override {
    return Answer("SetDescription", 6, d->SampleRate);
  }
};

struct FakeBlockReceptor : FakeReceptorSlots<SoundReceptor> {
  Result ZEL_CALL GetBuffer(uint32_t sizeHint, void**, uint32_t*) override {
    return Answer("GetBuffer", 7, sizeHint);
  }
  Result ZEL_CALL PutBuffer(void*, uint32_t count) override { return Answer("PutBuffer", 8, count); }
};

struct FakeStreamReceptor : FakeReceptorSlots<SoundStreamReceptor> {
  Result ZEL_CALL SetStream(SoundStream*) override { return Answer("SetStream", 7); }
};

struct FakeDecoder final : SoundStreamFilter, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL Begin(HostStream*, HostStream*, Dictionary*) override { return Answer("Begin", 3); }
  Result ZEL_CALL Process(HostStream*, HostStream*) override { return Answer("Process", 4); }
  Result ZEL_CALL End(HostStream*, HostStream*) override { return Answer("End", 5); }
};

}  // namespace zel::probe::fakes
