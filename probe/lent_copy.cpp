#include "probe/lent_copy.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "probe/report.h"
#include "probe/rules.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zel::probe {
namespace {

// Closed copies are kept (a late read of any of them is caught) up to this
// many; the oldest then goes.
constexpr size_t kKept = 64;

// Plain data only: the probe's unload reads these after the static objects
// of its library are gone.
struct Closed {
  std::atomic<uintptr_t> start{0};
  size_t bytes = 0;
  char call[160] = {};
  std::string (*field)(size_t) = nullptr;
};

Closed closed[kKept];
size_t nextSlot = 0;
std::mutex slotsLock;

size_t PageBytes() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// With 4096-byte pages, 1 and 4096 both give 4096, and 4097 gives 8192.
size_t Rounded(size_t size) {
  const size_t page = PageBytes();
  return (size + page - 1) / page * page;
}

void* MapPages(size_t bytes) {
#if defined(_WIN32)
  return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
#else
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
#endif
}

void UnmapPages(void* pages, size_t bytes) {
#if defined(_WIN32)
  (void)bytes;
  // MEM_RELEASE frees the whole reservation and requires a size of 0.
  VirtualFree(pages, 0, MEM_RELEASE);
#else
  munmap(pages, bytes);
#endif
}

void Protect(void* pages, size_t bytes, bool open) {
#if defined(_WIN32)
  DWORD old;
  VirtualProtect(pages, bytes, open ? PAGE_READWRITE : PAGE_NOACCESS, &old);
#else
  mprotect(pages, bytes, open ? PROT_READ | PROT_WRITE : PROT_NONE);
#endif
}

// A touch of a closed copy: open it, report it, let the host go on.
bool Touched(uintptr_t address) {
  for (Closed& slot : closed) {
    const uintptr_t start = slot.start.load();
    if (start == 0 || address < start || address >= start + slot.bytes) continue;
    Protect(reinterpret_cast<void*>(start), slot.bytes, true);
    const std::string field = slot.field != nullptr ? slot.field(address - start) : std::string();
    Breach(rules::kDescriptionKept, std::string(slot.call) + ": " +
                                        (field.empty() ? std::string("touched") : field) +
                                        " touched after the call returned");
    return true;
  }
  return false;
}

#if defined(_WIN32)
LONG CALLBACK OnFault(EXCEPTION_POINTERS* fault) {
  if (fault->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
      fault->ExceptionRecord->NumberParameters < 2)
    return EXCEPTION_CONTINUE_SEARCH;
  return Touched(static_cast<uintptr_t>(fault->ExceptionRecord->ExceptionInformation[1]))
             ? EXCEPTION_CONTINUE_EXECUTION
             : EXCEPTION_CONTINUE_SEARCH;
}

void* watching = nullptr;

void Watch() {
  if (watching == nullptr) watching = AddVectoredExceptionHandler(1, OnFault);
}

void Unwatch() {
  if (watching != nullptr) RemoveVectoredExceptionHandler(watching);
  watching = nullptr;
}
#else
struct sigaction previous;

void OnFault(int signal, siginfo_t* info, void* context) {
  if (Touched(reinterpret_cast<uintptr_t>(info->si_addr))) return;
  // Not ours: as if the probe had never looked.
  sigaction(SIGSEGV, &previous, nullptr);
  // With the default action neither branch runs: the access is retried on return and faults again
  // under the restored action.
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
  }
}

bool watching = false;

void Watch() {
  if (watching) return;
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  // SA_SIGINFO supplies the address; SA_NODEFER leaves SIGSEGV unblocked while the handler runs.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  watching = sigaction(SIGSEGV, &action, &previous) == 0;
}

void Unwatch() {
  if (watching) sigaction(SIGSEGV, &previous, nullptr);
  watching = false;
}
#endif

}  // namespace

void StopWatching() {
  std::lock_guard<std::mutex> hold(slotsLock);
  // Goes first, so no new fault reaches the handler once slots are being emptied.
  Unwatch();
  for (Closed& slot : closed) {
    if (const uintptr_t old = slot.start.exchange(0)) UnmapPages(reinterpret_cast<void*>(old), slot.bytes);
  }
}

LentCopy::LentCopy(void* original, size_t size, const std::string& call, FieldName field)
    : original_(original), size_(size), call_(call), field_(field) {
  if (original == nullptr) return;
  copy_ = MapPages(Rounded(size));
  if (copy_ != nullptr) std::memcpy(copy_, original, size);
}

LentCopy::~LentCopy() {
  if (copy_ == nullptr) return;
  std::memcpy(original_, copy_, size_);
  const size_t bytes = Rounded(size_);
  Watch();
  std::lock_guard<std::mutex> hold(slotsLock);
  Closed& slot = closed[nextSlot];
  nextSlot = (nextSlot + 1) % kKept;
  if (const uintptr_t old = slot.start.exchange(0)) UnmapPages(reinterpret_cast<void*>(old), slot.bytes);
  slot.bytes = bytes;
  std::snprintf(slot.call, sizeof slot.call, "%s", call_.c_str());
  slot.field = field_;
  Protect(copy_, bytes, false);
  slot.start.store(reinterpret_cast<uintptr_t>(copy_));
}

}  // namespace zel::probe
