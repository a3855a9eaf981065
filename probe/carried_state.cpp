/*
 * Hands a text from one load of the library to the next within a process, in pages taken straight
 * from the system whose address is published in an environment variable. Leaving first unmaps any
 * block the variable still names, then maps a new one, fills in head and text, and sets the
 * variable last. Taking reads the variable, has Named check the block, clears the variable, copies
 * the text out and unmaps the pages.
 */
#include "probe/carried_state.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zel::probe {
namespace {

const char kVariable[] = "ZEL_PROBE_CARRIED";
// Fifteen characters and the closing zero fill the array exactly, so the whole of it can be
// compared with memcmp.
const char kMagic[16] = "zelprobe-carry1";

// The start of the memory left behind; the text follows it.
struct Head {
  char magic[16];
  uint64_t token;
  // Kept in the block because munmap needs the size and the load that unmaps it did not map it.
  uint64_t bytes;  // of the whole mapping
  uint64_t length; // of the text
};

uint64_t ProcessId() {
#if defined(_WIN32)
  return GetCurrentProcessId();
#else
  return static_cast<uint64_t>(getpid());
#endif
}

// These pages lie outside the C++ heap, so unloading the library does not free them. Failure is
// null on both platforms.
void* Map(size_t bytes) {
#if defined(_WIN32)
  return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
#else
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
#endif
}

void Unmap(void* pages, size_t bytes) {
#if defined(_WIN32)
  (void)bytes;
  // MEM_RELEASE frees the whole reservation and requires a size of 0.
  VirtualFree(pages, 0, MEM_RELEASE);
#else
  munmap(pages, bytes);
#endif
}

// Whether bytes at start are mapped and readable, so a stale or forged name
// is never followed into memory that is not there.
bool Readable(uintptr_t start, size_t bytes) {
#if defined(_WIN32)
  uintptr_t at = start;
  while (at < start + bytes) {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(reinterpret_cast<void*>(at), &info, sizeof info) == 0 ||
        info.State != MEM_COMMIT || info.Protect != PAGE_READWRITE)
      return false;
    // One query describes a run of like pages, so the walk jumps to the end of that run.
    at = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
  }
  return true;
#else
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (start % page != 0) return false;
  // Rounded up, as mincore writes one byte per page: 5000 bytes on 4096-byte pages need 2.
  const size_t pages = (bytes + page - 1) / page;
  unsigned char* resident = static_cast<unsigned char*>(std::malloc(pages));
  if (resident == nullptr) return false;
  // mincore fails with ENOMEM when any page of the range is not mapped.
  const bool mapped = mincore(reinterpret_cast<void*>(start), bytes, resident) == 0;
  std::free(resident);
  return mapped;
#endif
}

bool GetVariable(std::string* value) {
#if defined(_WIN32)
  char text[128] = {};
  const DWORD n = GetEnvironmentVariableA(kVariable, text, sizeof text);
  if (n == 0 || n >= sizeof text) return false;
  *value = text;
#else
  const char* text = std::getenv(kVariable);
  if (text == nullptr) return false;
  *value = text;
#endif
  return true;
}

void SetVariable(const char* value) {
#if defined(_WIN32)
  SetEnvironmentVariableA(kVariable, value);
#else
  if (value == nullptr) {
    unsetenv(kVariable);
  } else {
    setenv(kVariable, value, 1);
  }
#endif
}

// The memory a name points to, when it names this process and memory that
// holds the probe's head with the same token.
Head* Named(const std::string& name) {
  unsigned long long process = 0, address = 0, token = 0;
  if (std::sscanf(name.c_str(), "%llu:%llx:%llx", &process, &address, &token) != 3) return nullptr;
  // A child process inherits the variable but has another id, so it does not follow the parent's
  // address.
  if (process != ProcessId() || address == 0) return nullptr;
  const auto start = static_cast<uintptr_t>(address);
  if (!Readable(start, sizeof(Head))) return nullptr;
  auto* head = reinterpret_cast<Head*>(start);
  // The size is tested before it is subtracted from, so the difference cannot wrap, and the whole
  // block is probed only once its head is believed.
  if (std::memcmp(head->magic, kMagic, sizeof kMagic) != 0 || head->token != token ||
      head->bytes < sizeof(Head) || head->length > head->bytes - sizeof(Head) ||
      !Readable(start, static_cast<size_t>(head->bytes)))
    return nullptr;
  return head;
}

}  // namespace

void LeaveCarried(const std::string& text) {
  std::string before;
  if (GetVariable(&before))
    if (Head* old = Named(before)) Unmap(old, static_cast<size_t>(old->bytes));
  const size_t bytes = sizeof(Head) + text.size();
  auto* head = static_cast<Head*>(Map(bytes));
  if (head == nullptr) {
    // The old block is already unmapped, so its name must not stay behind.
    SetVariable(nullptr);
    return;
  }
  std::memcpy(head->magic, kMagic, sizeof kMagic);
  head->token = static_cast<uint64_t>(
                    std::chrono::steady_clock::now().time_since_epoch().count()) ^
                reinterpret_cast<uintptr_t>(head) ^ (ProcessId() << 32);
  head->bytes = bytes;
  head->length = text.size();
  std::memcpy(head + 1, text.data(), text.size());
  char name[96];
  std::snprintf(name, sizeof name, "%llu:%llx:%llx", static_cast<unsigned long long>(ProcessId()),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(head)),
                static_cast<unsigned long long>(head->token));
  SetVariable(name);
}

bool TakeCarried(std::string* text) {
  std::string name;
  if (!GetVariable(&name)) return false;
  Head* head = Named(name);
  // Cleared even when the name proves bad, so a second take finds nothing.
  SetVariable(nullptr);
  if (head == nullptr) return false;
  text->assign(reinterpret_cast<const char*>(head + 1), static_cast<size_t>(head->length));
  Unmap(head, static_cast<size_t>(head->bytes));
  return true;
}

}  // namespace zel::probe
