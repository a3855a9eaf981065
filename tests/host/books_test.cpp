/*
 * Checks that a host's books notice what was taken from it and not returned, and calls that should
 * never have been made. Two tables drive the tests: leak rows return a function that undoes the
 * leak, while misuse rows only do the wrong thing. Each row runs on a fresh Host, so nothing
 * carries over from one to the next. AllGivenBack is the judge throughout, and its message must
 * contain the text given in the row. The last test covers the opposite case, an object the host
 * keeps for itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/host/class_registry.h"
#include "platform/host/host.h"
#include "platform/host/testing/host_test.h"
#include <zel/identifiers.h>

namespace zel::host {
namespace {

// Each case leaves something behind the way a faulty module would, expects
// the books to name it, then gives it back and expects them to balance.
struct LeakCase {
  const char* name;
  std::function<std::function<void()>(Host&)> leak;  // returns the clean-up
  const char* reported;
};

// The Ref gives the service back when this function returns, so the dictionary is the one thing
// still outstanding. The raw pointer carries its reference into the clean-up.
std::function<void()> LeakDictionary(Host& host) {
  Ref<DictionaryService> service;
  host.Callback()->CreateInstance(HostServicesClass, IID_DictionaryService, service.PutVoid());
  Dictionary* dictionary = nullptr;
  service->NewDictionary(&dictionary);
  return [dictionary] { dictionary->Release(); };
}

std::function<void()> LeakService(Host& host) {
  void* info = nullptr;
  host.Callback()->QueryInterface(IID_HostModuleInfo, &info);
  return [info] { static_cast<HostModuleInfo*>(info)->Release(); };
}

// The size of 24 matters: the row's expected text names it.
std::function<void()> LeakAllocation(Host& host) {
  void* memory = host.Allocator()->Alloc(24);
  return [&host, memory] { host.Allocator()->Free(memory); };
}

// The service reference is dropped on return, leaving just the handle open. The clean-up therefore
// asks for the service again, and the handle number alone is enough to free it.
std::function<void()> LeakHandle(Host& host) {
  Ref<HandleService> handles;
  host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid());
  uint32_t handle = handles->AllocHandle(64);
  return [&host, handle] {
    Ref<HandleService> again;
    host.Callback()->QueryInterface(IID_HandleService, again.PutVoid());
    again->FreeHandle(handle);
  };
}

const LeakCase kLeaks[] = {
    {"unreleased dictionary", LeakDictionary, "Dictionary #"},
    {"unreleased service", LeakService, "HostModuleInfo #"},
    {"unfreed allocation", LeakAllocation, "allocation of 24 bytes"},
    {"unfreed handle", LeakHandle, "of 64 bytes not freed"},
};

TEST(BooksTest, NameWhatWasNotGivenBackUntilItIs) {
  for (const LeakCase& c : kLeaks) {
    SCOPED_TRACE(c.name);
    Host host;
    std::function<void()> giveBack = c.leak(host);
    ::testing::AssertionResult check = AllGivenBack(host, nullptr);
    EXPECT_FALSE(check);
    EXPECT_NE(std::string(check.message()).find(c.reported), std::string::npos) << check.message();
    // The same host is checked before and after this call, so the second check shows that the
    // clean-up alone restores the balance.
    giveBack();
    EXPECT_TRUE(AllGivenBack(host, nullptr));
  }
}

// Errors cannot be given back: once seen, the books stay unbalanced.
struct MisuseCase {
  const char* name;
  std::function<void(Host&)> misuse;
  const char* reported;
};

const MisuseCase kMisuses[] = {
    {"Free of a foreign pointer",
     [](Host& host) {
       int local = 0;
       EXPECT_EQ(host.Allocator()->Free(&local), ErrInvalidArgument);
     },
     "never allocated"},
    {"Free twice",
     [](Host& host) {
       void* memory = host.Allocator()->Alloc(8);
       host.Allocator()->Free(memory);
       // The first Free is correct. The second is reported with the same words as a pointer the
       // allocator never gave out.
       host.Allocator()->Free(memory);
     },
     "never allocated"},
    {"Release of a registry entry's dictionary",
     [](Host& host) {
       // The registry keeps the reference to the entry, and the caller merely borrows the pointer.
       // Releasing it gives back something that was never handed out.
       Dictionary* entry = nullptr;
       host.Registry()->CreateEntry(0, ZelImporter, IID_FormatIdentity, &entry);
       entry->Release();
     },
     "never handed out"},
    {"Release of the callback",
     [](Host& host) { host.Callback()->Release(); },
     "HostCallback reference"},
    {"FreeHandle twice",
     [](Host& host) {
       Ref<HandleService> handles;
       host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid());
       uint32_t handle = handles->AllocHandle(4);
       // The first call succeeds and closes the handle, so the second meets a number that is no
       // longer open.
       EXPECT_EQ(handles->FreeHandle(handle), 0u);
       EXPECT_EQ(handles->FreeHandle(handle), ErrInvalidHandle);
     },
     "not open"},
    {"FreeHandle of an unknown handle",
     [](Host& host) {
       Ref<HandleService> handles;
       host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid());
       // No handle was allocated on this host, and the report must contain the number itself.
       EXPECT_EQ(handles->FreeHandle(77), ErrInvalidHandle);
     },
     "77"},
};

TEST(BooksTest, RecordMisuseAsErrors) {
  for (const MisuseCase& c : kMisuses) {
    SCOPED_TRACE(c.name);
    Host host;
    c.misuse(host);
    ::testing::AssertionResult check = AllGivenBack(host, nullptr);
    EXPECT_FALSE(check);
    EXPECT_NE(std::string(check.message()).find(c.reported), std::string::npos) << check.message();
  }
}

TEST(BooksTest, RegistryEntriesKeptByTheHostAreNotLeaks) {
  Host host;
  Dictionary* entry = nullptr;
  ASSERT_EQ(host.Registry()->CreateEntry(0, ZelImporter, IID_SoundReader, &entry), 0u);
  EXPECT_EQ(host.books.ObjectsHandedOut(), 0u);
  EXPECT_TRUE(AllGivenBack(host, nullptr));
}

}  // namespace
}  // namespace zel::host
