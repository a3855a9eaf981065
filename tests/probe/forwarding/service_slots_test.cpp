// Every slot of the host's services, allocator, callback and dictionaries,
// and of the module's registration, writer, receptor and shutdown hook,
// reaches the same slot of the object the proxy wraps, with its first
// argument, and the object's answer comes back unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "probe/proxy.h"
#include "tests/probe/forwarding/forwarding.h"
#include <zel/file_format.h>
#include <zel/host_objects.h>
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>
#include <zel/sound_description.h>

namespace zel::probe {
namespace {

using namespace fakes;

// What a fake allocator hands out: never touched.
void* const kFakeMemory = reinterpret_cast<void*>(uintptr_t{0x5A5A0});

// Like the other fakes, it notes the method's name and one number through Answer, whose result is
// what the proxy must hand back. Outputs that would carry an object are set to null, so the caller
// never sees a stale pointer.
struct FakeCallback final : HostCallback, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL CreateInstance(const Guid& classId, const Guid&, void** object) override {
    *object = nullptr;
    // A Guid does not fit the noted number, so the comparison stands for it: 1 says that
    // HostServicesClass arrived, 0 that another id did. The second Guid is not checked.
    return Answer("CreateInstance", 3, classId == HostServicesClass);
  }
};

struct FakeAllocator final : HostAllocator, Noted {
  ZEL_FAKE_UNKNOWN
  void* ZEL_CALL Alloc(uint32_t bytes) override {
    // Called only for the note it leaves: Alloc returns a pointer, so the code Answer gives cannot
    // be passed on, and AllocatorSlots checks the pointer instead.
    Answer("Alloc", 3, bytes);
    return kFakeMemory;
  }
  // Notes 1 when the pointer that arrives is the one Alloc hands out. Nothing is released, as the
  // address belongs to no real block.
  Result ZEL_CALL Free(void* memory) override { return Answer("Free", 4, memory == kFakeMemory); }
};

struct FakeRegistry final : ClassRegistry, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL CreateEntry(uint32_t context, const Guid&, const Guid&, Dictionary** entry) override {
    *entry = nullptr;
    // The context is the noted argument; neither Guid is looked at. The 7 has to agree with the
    // slot number in RegistrySlots.
    return Answer("CreateEntry", 7, context);
  }
};

// Both methods note only the type code. The value pointer, the size and the key are left alone, so
// a Get leaves the caller's value as it was.
struct FakeDictionary final : Dictionary, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL Get(uint32_t type, void*, uint32_t, const char*) override {
    return Answer("Get", 5, type);
  }
  Result ZEL_CALL Put(uint32_t type, const void*, uint32_t, const char*) override {
    return Answer("Put", 6, type);
  }
};

struct FakeDictionaryService final : DictionaryService, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL NewDictionary(Dictionary** dictionary) override {
    *dictionary = nullptr;
    // No number is given because the only argument is an output; the table then expects 0.
    return Answer("NewDictionary", 3);
  }
};

struct FakeFileService final : FileService, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL OpenReadStream(Unknown*, FileFormatSpec* format, HostStream** stream) override {
    *stream = nullptr;
    // The first argument is not noted; the code inside the format is, read through the pointer. A
    // null format notes 0, so the 31 set in FileServiceSlots shows that the caller's own structure
    // arrived.
    return Answer("OpenReadStream", 9, format != nullptr ? format->FormatCode : 0);
  }
  Result ZEL_CALL OpenWriteStream(Unknown*, HostStream** stream) override {
    *stream = nullptr;
    return Answer("OpenWriteStream", 10);
  }
};

struct FakeFormatService final : FormatService, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL LookupFormat(const char* name, FileFormatSpec*) override {
    // Compares the text, not the address, so a proxy may pass a copy of the name. The name must
    // not be null, since std::string is built from it.
    return Answer("LookupFormat", 3, std::string(name) == "ZEL");
  }
};

struct FakeModuleInfo final : HostModuleInfo, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL GetHostModule(void** module, uint32_t*) override {
    *module = nullptr;
    // Answers under 42, where most single-method fakes here use 3; ModuleInfoSlots must name the
    // same number.
    return Answer("GetHostModule", 42);
  }
};

// AllocHandle returns a plain uint32_t, so here the number from Answer doubles as the handle. It
// is no real handle, and FreeHandle only notes whatever number it gets.
struct FakeHandleService final : HandleService, Noted {
  ZEL_FAKE_UNKNOWN
  uint32_t ZEL_CALL AllocHandle(uint32_t bytes) override { return Answer("AllocHandle", 3, bytes); }
  Result ZEL_CALL FreeHandle(uint32_t handle) override { return Answer("FreeHandle", 5, handle); }
};

struct FakeHandleStreamService final : HandleStreamService, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL OpenHandleStream(uint32_t handle, uint32_t, uint32_t, uint32_t, uint32_t,
                                   HostStream** stream) override {
    *stream = nullptr;
    // Of the five numbers only the handle is noted, so a mix-up among the other four would not
    // show here.
    return Answer("OpenHandleStream", 4, handle);
  }
};

struct FakeRegistration final : ClassRegistration, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL Register(ClassRegistry*, uint32_t context) override {
    // The registry pointer is ignored, which lets the test pass null; the context number is what
    // shows that the arguments came through.
    return Answer("Register", 3, context);
  }
};

// Its ten methods answer under 3 to 12 in the order they are declared, so a call that lands one
// slot off shows in both name and code. Only GetReceptorKind and UnsupportedLookup note an
// argument; the rest take pointers alone and note no number.
struct FakeWriter final : SoundWriter, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL CountReceptorKinds(uint32_t*) override { return Answer("CountReceptorKinds", 3); }
  Result ZEL_CALL GetReceptorKind(uint32_t index, Guid*) override {
    return Answer("GetReceptorKind", 4, index);
  }
  Result ZEL_CALL SetSource(SoundReader*) override { return Answer("SetSource", 5); }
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
  // The estimate is left unwritten; only the code and the name are of interest.
  Result ZEL_CALL GetEstimate(uint32_t*) override { return Answer("GetEstimate", 10); }
  Result ZEL_CALL WriteToTarget(Unknown*) override { return Answer("WriteToTarget", 11); }
  Result ZEL_CALL WriteToStream(HostStream*) override { return Answer("WriteToStream", 12); }
};

// Stands for a receptor the module supplies, with its six methods answering under 3 to 8. The
// pointers it gets are not stored, so the caller may reuse its arrays and description after each
// call.
struct FakeModuleReceptor final : SoundReceptor, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL SetOutputStream(HostStream*) override { return Answer("SetOutputStream", 3); }
  Result ZEL_CALL ReservedOperation(uint32_t value) override {
    return Answer("ReservedOperation", 4, value);
  }
  Result ZEL_CALL NegotiateFormat(uint32_t rateCount, const uint32_t*, uint32_t, uint32_t,
                                  const uint32_t*, uint32_t, Guid*, uint32_t, Guid*) override {
    // Notes how many rates are offered, not the rates themselves, and leaves both Guid arrays
    // unfilled.
    return Answer("NegotiateFormat", 5, rateCount);
  }
  Result ZEL_CALL SetDescription(SoundDescription* d) override {
    // Reads the rate through the pointer, so the description must not be null and must have its
    // rate set before the call.
    return Answer("SetDescription", 6, d->SampleRate);
  }
  Result ZEL_CALL GetBuffer(uint32_t sizeHint, void**, uint32_t*) override {
    // Leaves the buffer pointer and the capacity as it found them, so a caller must not write
    // through the buffer after this answer.
    return Answer("GetBuffer", 7, sizeHint);
  }
  // Notes the count and not the pointer, so a null buffer does no harm here.
  Result ZEL_CALL PutBuffer(void*, uint32_t count) override { return Answer("PutBuffer", 8, count); }
};

struct FakeShutdown final : ModuleShutdown, Noted {
  ZEL_FAKE_UNKNOWN
  Result ZEL_CALL Shutdown() override { return Answer("Shutdown", 3); }
};

// The three slots every object has, noted as the others are.
struct FakeUnknownSlots final : FormatIdentity, Noted {
  // Written out by hand in place of ZEL_FAKE_UNKNOWN, because here these three calls are
  // themselves under test and must leave a note.
  Result ZEL_CALL QueryInterface(const Guid& id, void** object) override {
    *object = nullptr;
    return Answer("QueryInterface", 0, id == IID_SoundReader);
  }
  // The comma drops Answer's code after the note is made and returns a fixed 7. Nothing is
  // counted: the fake lives on the test's stack, and its lifetime does not depend on these calls.
  uint32_t ZEL_CALL AddRef() override { return Answer("AddRef", 1), 7; }
  // The 6 differs from AddRef's 7, so swapped slots would show in the number as well as in the
  // name.
  uint32_t ZEL_CALL Release() override { return Answer("Release", 2), 6; }
};

// A row of such a table holds the method's name, its slot number, the number the fake should note,
// and the call to make through the proxy. Here 1 is expected because the call passes
// HostServicesClass.
std::vector<Slot<HostCallback>> CallbackSlots() {
  // Static, here and in the tables below, because the lambda runs after this function has
  // returned, when an ordinary local would be gone; it also lets the lambda use the variable
  // without a capture.
  static void* object;
  return {{"CreateInstance", 3, 1, [](HostCallback* c) {
             return c->CreateInstance(HostServicesClass, IID_FileService, &object);
           }}};
}

// Alloc answers with a pointer, so its lambda turns the right pointer into Code(3), the code
// expected of slot 3, and a wrong one into 0. NotAnswer marks it as a method whose return value is
// not a Result.
std::vector<Slot<HostAllocator>> AllocatorSlots() {
  return {
      {"Alloc", 3, 640, [](HostAllocator* a) { return a->Alloc(640) == kFakeMemory ? Code(3) : 0; },
       Status::NotAnswer},
      {"Free", 4, 1, [](HostAllocator* a) { return a->Free(kFakeMemory); }},
  };
}

std::vector<Slot<ClassRegistry>> RegistrySlots() {
  // Only a place for the output; the fake sets it to null.
  static Dictionary* entry;
  return {{"CreateEntry", 7, 5, [](ClassRegistry* r) {
             return r->CreateEntry(5, ZelImporter, IID_SoundReader, &entry);
           }}};
}

std::vector<Slot<Dictionary>> DictionarySlots() {
  // Shared by both rows, which is harmless because the fake neither reads nor writes it. The rows
  // differ in type code, so the noted number tells the two calls apart.
  static int32_t value = 3;
  return {
      // Any non-zero code of a Get means not found.
      {"Get", 5, kTypeInt32,
       [](Dictionary* d) { return d->Get(kTypeInt32, &value, sizeof value, "Key"); },
       Status::Passed},
      {"Put", 6, kTypeBytes,
       [](Dictionary* d) { return d->Put(kTypeBytes, &value, sizeof value, "Key"); }},
  };
}

std::vector<Slot<DictionaryService>> DictionaryServiceSlots() {
  // The one argument is this output, hence the 0 as the expected number.
  static Dictionary* made;
  return {{"NewDictionary", 3, 0, [](DictionaryService* s) { return s->NewDictionary(&made); }}};
}

std::vector<Slot<FileService>> FileServiceSlots() {
  static FileFormatSpec format;
  static HostStream* stream;
  // Must be set before the rows are run: the fake reads the code through the pointer, and the
  // first row expects it as 31.
  format.FormatCode = 31;
  return {
      {"OpenReadStream", 9, 31,
       [](FileService* s) { return s->OpenReadStream(nullptr, &format, &stream); }},
      {"OpenWriteStream", 10, 0, [](FileService* s) { return s->OpenWriteStream(nullptr, &stream); }},
  };
}

// The expected 1 means that the name compared equal to "ZEL" when it reached the fake; the format
// is only a place to write to.
std::vector<Slot<FormatService>> FormatServiceSlots() {
  static FileFormatSpec format;
  return {{"LookupFormat", 3, 1, [](FormatService* s) { return s->LookupFormat("ZEL", &format); }}};
}

std::vector<Slot<HostModuleInfo>> ModuleInfoSlots() {
  static void* module;
  static uint32_t value;
  // Both arguments are outputs, so 0 is expected and the name and code alone show that slot 42 was
  // reached.
  return {{"GetHostModule", 42, 0, [](HostModuleInfo* m) { return m->GetHostModule(&module, &value); }}};
}

// The braces turn the uint32_t handle into the Result a row's call returns. FreeHandle is given
// 12, not the handle from the first row: the rows do not depend on each other.
std::vector<Slot<HandleService>> HandleServiceSlots() {
  return {
      {"AllocHandle", 3, 4096, [](HandleService* h) { return Result{h->AllocHandle(4096)}; },
       Status::NotAnswer},
      {"FreeHandle", 5, 12, [](HandleService* h) { return h->FreeHandle(12); }},
  };
}

std::vector<Slot<HandleStreamService>> HandleStreamServiceSlots() {
  static HostStream* stream;
  // The handle 12 is the noted number. The 0, 1, 2 and 3 after it only fill the remaining
  // parameters.
  return {{"OpenHandleStream", 4, 12, [](HandleStreamService* h) {
             return h->OpenHandleStream(12, 0, 1, 2, 3, &stream);
           }}};
}

// In each call the interface, the fake, the Kind and the table have to belong together.
// Toward::Module is the direction for objects the host gives to the module.
TEST(Forwarding, HostServiceSlots) {
  ExpectForwarded<HostCallback, FakeCallback>(Kind::Callback, Toward::Module, CallbackSlots());
  ExpectForwarded<HostAllocator, FakeAllocator>(Kind::Allocator, Toward::Module, AllocatorSlots());
  ExpectForwarded<ClassRegistry, FakeRegistry>(Kind::Registry, Toward::Module, RegistrySlots());
  ExpectForwarded<Dictionary, FakeDictionary>(Kind::Dictionary, Toward::Module, DictionarySlots());
  ExpectForwarded<DictionaryService, FakeDictionaryService>(Kind::DictionaryService, Toward::Module,
                                                            DictionaryServiceSlots());
  ExpectForwarded<FileService, FakeFileService>(Kind::FileService, Toward::Module,
                                                FileServiceSlots());
  ExpectForwarded<FormatService, FakeFormatService>(Kind::FormatService, Toward::Module,
                                                    FormatServiceSlots());
  ExpectForwarded<HostModuleInfo, FakeModuleInfo>(Kind::ModuleInfo, Toward::Module,
                                                  ModuleInfoSlots());
  ExpectForwarded<HandleService, FakeHandleService>(Kind::HandleService, Toward::Module,
                                                    HandleServiceSlots());
  ExpectForwarded<HandleStreamService, FakeHandleStreamService>(
      Kind::HandleStreamService, Toward::Module, HandleStreamServiceSlots());
}

// A host answering a status in a service is told; the module gets the status.
TEST(Forwarding, HostServiceStatusesAreTold) {
  // Runs the same tables as the test above, so a service added there with a table of its own can
  // be added here with one more call.
  ExpectStatusTold<HostCallback, FakeCallback>(Kind::Callback, CallbackSlots());
  ExpectStatusTold<HostAllocator, FakeAllocator>(Kind::Allocator, AllocatorSlots());
  ExpectStatusTold<ClassRegistry, FakeRegistry>(Kind::Registry, RegistrySlots());
  ExpectStatusTold<Dictionary, FakeDictionary>(Kind::Dictionary, DictionarySlots());
  ExpectStatusTold<DictionaryService, FakeDictionaryService>(Kind::DictionaryService,
                                                             DictionaryServiceSlots());
  ExpectStatusTold<FileService, FakeFileService>(Kind::FileService, FileServiceSlots());
  ExpectStatusTold<FormatService, FakeFormatService>(Kind::FormatService, FormatServiceSlots());
  ExpectStatusTold<HostModuleInfo, FakeModuleInfo>(Kind::ModuleInfo, ModuleInfoSlots());
  ExpectStatusTold<HandleService, FakeHandleService>(Kind::HandleService, HandleServiceSlots());
  ExpectStatusTold<HandleStreamService, FakeHandleStreamService>(Kind::HandleStreamService,
                                                                 HandleStreamServiceSlots());
}

TEST(Forwarding, RegistrationSlots) {
  // Toward::Host, here and in the tests below, is for objects the module gives to the host. The
  // null registry is fine because the fake ignores it.
  ExpectForwarded<ClassRegistration, FakeRegistration>(
      Kind::Registration, Toward::Host,
      {{"Register", 3, 9, [](ClassRegistration* r) { return r->Register(nullptr, 9); }}});
}

TEST(Forwarding, WriterSlots) {
  // Shared by the three rows that need a uint32_t output. No row reads it, so their order does not
  // matter.
  static uint32_t out;
  static Guid kind;
  static Dictionary* dictionary;
  ExpectForwarded<SoundWriter, FakeWriter>(
      Kind::Writer, Toward::Host,
      {
          {"CountReceptorKinds", 3, 0, [](SoundWriter* w) { return w->CountReceptorKinds(&out); }},
          {"GetReceptorKind", 4, 2, [](SoundWriter* w) { return w->GetReceptorKind(2, &kind); }},
          {"SetSource", 5, 0, [](SoundWriter* w) { return w->SetSource(nullptr); }},
          {"SetProperties", 6, 0, [](SoundWriter* w) { return w->SetProperties(nullptr); }},
          {"GetProperties", 7, 0, [](SoundWriter* w) { return w->GetProperties(&dictionary); }},
          {"GetDefaultProperties", 8, 0,
           [](SoundWriter* w) { return w->GetDefaultProperties(&dictionary); }},
          {"UnsupportedLookup", 9, 5, [](SoundWriter* w) { return w->UnsupportedLookup(5, &out); }},
          {"GetEstimate", 10, 0, [](SoundWriter* w) { return w->GetEstimate(&out); }},
          {"WriteToTarget", 11, 0, [](SoundWriter* w) { return w->WriteToTarget(nullptr); }},
          {"WriteToStream", 12, 0, [](SoundWriter* w) { return w->WriteToStream(nullptr); }},
      });
}

// The arrays match the counts passed with them: one rate, two formats and two decoders. Changing a
// size here means changing the number in the NegotiateFormat call too.
TEST(Forwarding, ModuleReceptorSlots) {
  static uint32_t rates[1] = {22050};
  static Guid formats[2], decoders[2];
  static SoundDescription description;
  static void* buffer;
  static uint32_t capacity;
  // Has to come before the rows run, since the fake reads it through the pointer; SetDescription
  // then notes 11025.
  description.SampleRate = 11025;
  ExpectForwarded<SoundReceptor, FakeModuleReceptor>(
      Kind::ModuleReceptor, Toward::Host,
      {
          {"SetOutputStream", 3, 0, [](SoundReceptor* r) { return r->SetOutputStream(nullptr); }},
          {"ReservedOperation", 4, 11, [](SoundReceptor* r) { return r->ReservedOperation(11); }},
          {"NegotiateFormat", 5, 1,
           [](SoundReceptor* r) {
             // The leading 1 is the count of rates and the number the fake notes; 22050 itself is
             // not compared.
             return r->NegotiateFormat(1, rates, 0, 0, nullptr, 2, formats, 2, decoders);
           }},
          {"SetDescription", 6, 11025,
           [](SoundReceptor* r) { return r->SetDescription(&description); }},
          {"GetBuffer", 7, 512, [](SoundReceptor* r) { return r->GetBuffer(512, &buffer, &capacity); }},
          {"PutBuffer", 8, 33, [](SoundReceptor* r) { return r->PutBuffer(buffer, 33); }},
      });
}

TEST(Forwarding, ShutdownSlots) {
  // With no arguments to note, the expected number is 0, and the test rests on the name and the
  // code.
  ExpectForwarded<ModuleShutdown, FakeShutdown>(
      Kind::Shutdown, Toward::Host, {{"Shutdown", 3, 0, [](ModuleShutdown* s) { return s->Shutdown(); }}});
}

// QueryInterface, AddRef and Release of a proxy on either side reach the
// object, and their answers come back as it gave them.
TEST(Forwarding, UnknownSlots) {
  ReportPath();
  struct Case {
    Kind kind;
    Toward toward;
  };
  // One kind for each direction, since a proxy made toward the module and one made toward the host
  // are both to pass these calls on.
  for (const Case& c : {Case{Kind::FormatIdentity, Toward::Host}, Case{Kind::Unknown, Toward::Module}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // A new fake each round, so a name noted in the first round cannot satisfy a check in the
    // second.
    FakeUnknownSlots fake;
    // The cast selects the interface part of the fake, which also derives from Noted, before the
    // pointer is handed over.
    ProxyCore* proxy = MakeProxy(c.kind, static_cast<FormatIdentity*>(&fake), c.toward);
    // Asserted rather than expected, because the lines below use the pointer.
    ASSERT_NE(proxy, nullptr);
    RegisterProxy(proxy);
    auto* outer = static_cast<Unknown*>(proxy->Outer());
    void* object = nullptr;
    // The fake answers under slot 0, so Code(0) must come back; the 1 noted below says that the id
    // arrived as IID_SoundReader.
    EXPECT_EQ(outer->QueryInterface(IID_SoundReader, &object), Code(0));
    EXPECT_EQ(fake.name, "QueryInterface");
    EXPECT_EQ(fake.value, 1u);
    // The 7, like the 6 from Release, is the fake's own number, so a proxy that returned a count
    // it kept itself would be caught.
    EXPECT_EQ(outer->AddRef(), 7u);
    EXPECT_EQ(fake.name, "AddRef");
    EXPECT_EQ(outer->Release(), 6u);
    EXPECT_EQ(fake.name, "Release");
    // Done inside the loop while the fake is still alive, since the fake is destroyed at the end
    // of each round.
    Retire(proxy);
  }
  // Read after both rounds, so that a breach reported in either of them fails the test.
  EXPECT_EQ(LastLine(ReportText()), kNoBreach);
}

}  // namespace
}  // namespace zel::probe
