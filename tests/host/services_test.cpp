/*
 * Checks what a host offers a module through its callback: services made by class and interface,
 * interfaces asked of the callback itself, and classes added with a factory. Failing calls are
 * given a pointer that is not null beforehand, so the tests can tell that the callback cleared it.
 * Exceptions from a factory come back as results instead of passing through the call.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/host/dictionary.h"
#include "platform/host/testing/host_test.h"
#include <zel/identifiers.h>

namespace zel::host {
namespace {

TEST_F(HostTest, CallbackCreatesEveryHostService) {
  struct Case {
    const char* name;
    Guid interfaceId;
  } cases[] = {{"DictionaryService", IID_DictionaryService},
               {"FileService", IID_FileService},
               {"FormatService", IID_FormatService},
               {"HandleStreamService", IID_HandleStreamService}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<Unknown> service;
    ASSERT_EQ(host.Callback()->CreateInstance(HostServicesClass, c.interfaceId, service.PutVoid()),
              0u);
    // The object answers for the interface it was made for.
    Ref<Unknown> again;
    // Asking for the same interface must lead back to the same object, not to a second service.
    EXPECT_EQ(service->QueryInterface(c.interfaceId, again.PutVoid()), 0u);
    EXPECT_EQ(again.Get(), service.Get());
  }
}

TEST_F(HostTest, CallbackRefusesWhatItDoesNotHave) {
  // Starting from a pointer that is not null makes the later null a proof that the callback wrote
  // it.
  void* object = &host;
  EXPECT_EQ(host.Callback()->CreateInstance(HostServicesClass, IID_SoundReader, &object),
            ErrNoInterface);
  EXPECT_EQ(object, nullptr);
  object = &host;
  // No factory has been registered for the decoder in this host, so the class itself is unknown,
  // unlike the known class with a wrong interface above.
  EXPECT_EQ(host.Callback()->CreateInstance(ZelDecoder, IID_SoundStreamFilter, &object),
            ErrNoClass);
  EXPECT_EQ(object, nullptr);
  object = &host;
  // The file service comes from CreateInstance; the callback object does not answer for it.
  EXPECT_EQ(host.Callback()->QueryInterface(IID_FileService, &object), ErrNoInterface);
  EXPECT_EQ(object, nullptr);
}

TEST_F(HostTest, HostModuleInfoNamesTheProgram) {
  Ref<HostModuleInfo> info;
  ASSERT_EQ(host.Callback()->QueryInterface(IID_HostModuleInfo, info.PutVoid()), 0u);
  void* module = nullptr;
  // The 99 must turn into 0, which shows that the call filled in the value.
  uint32_t value = 99;
  ASSERT_EQ(info->GetHostModule(&module, &value), 0u);
  EXPECT_NE(module, nullptr);
  EXPECT_EQ(module, host.ProgramModule());
  EXPECT_EQ(value, 0u);
}

TEST_F(HostTest, DictionaryServiceMakesEmptyDictionaries) {
  Ref<DictionaryService> service;
  host.Callback()->CreateInstance(HostServicesClass, IID_DictionaryService, service.PutVoid());
  Ref<Dictionary> first, second;
  ASSERT_EQ(service->NewDictionary(first.Put()), 0u);
  ASSERT_EQ(service->NewDictionary(second.Put()), 0u);
  EXPECT_NE(first.Get(), second.Get());
  first->Put(kTypeText, "x", 0, "k");
  char text[4];
  // The key was put into the first dictionary only, so finding it here would mean the two share
  // their contents.
  EXPECT_EQ(second->Get(kTypeText, text, sizeof text, "k"), ErrNotFound);
}

// A registered class, such as the decoder, is made by its factory; whatever
// the factory throws stops at the callback.
TEST_F(HostTest, RegisteredClassesAreCreatedThroughTheirFactory) {
  Guid askedFor{};
  // The object made is a plain dictionary although a filter is asked for: the test follows only
  // the ID passed in and the pointer passed out, and calls no filter method on it.
  host.RegisterFactory(ZelDecoder, [&askedFor](Host& h, const Guid& id, void** object) -> Result {
    askedFor = id;
    *object = static_cast<Dictionary*>(new DictionaryObject(h));
    return 0;
  });
  Ref<Unknown> decoder;
  EXPECT_EQ(host.Callback()->CreateInstance(ZelDecoder, IID_SoundStreamFilter, decoder.PutVoid()),
            0u);
  EXPECT_EQ(askedFor, IID_SoundStreamFilter);
  EXPECT_TRUE(decoder);

  // An out-of-memory exception keeps its own result, while another standard exception becomes the
  // general host failure.
  struct Case {
    const char* name;
    void (*thrower)();
    Result expected;
  } cases[] = {{"bad_alloc", [] { throw std::bad_alloc(); }, ErrOutOfMemory},
               {"runtime_error", [] { throw std::runtime_error("x"); }, ErrHostFailure}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Registering the class again replaces the earlier factory. The lambda refers to this round's
    // case, so it must not be called after the loop has ended.
    host.RegisterFactory(ZelDecoder, [&c](Host&, const Guid&, void**) -> Result {
      c.thrower();
      return 0;
    });
    void* object = &host;
    EXPECT_EQ(host.Callback()->CreateInstance(ZelDecoder, IID_SoundStreamFilter, &object),
              c.expected);
    EXPECT_EQ(object, nullptr);
  }
}

}  // namespace
}  // namespace zel::host
