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

}  // namespace zel::probe::fakes
