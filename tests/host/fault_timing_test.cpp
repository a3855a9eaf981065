/*
 * Checks that host operations can be made to fail with a planned code, either in place of their
 * work or once it is done. A table row prepares what its operation needs, calls arm, makes the
 * call under test and reports the answer and whether the work shows. The sweep runs each row
 * twice, once per timing and each time on a new Host, and arm plants the rule for the next call of
 * that operation. It then checks the code, the number of faults fired, the effect and that
 * everything was given back. Alloc and AllocHandle return no code, so they have a test of their
 * own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/block_receptor.h"
#include "platform/host/class_registry.h"
#include "platform/host/file_source.h"
#include "platform/host/host.h"
#include "platform/host/instance.h"
#include "platform/host/testing/host_test.h"
#include <zel/identifiers.h>
#include "tests/host/fake_module.h"

namespace zel::host {
namespace {

// Has to differ from every code the operations answer by themselves, or a real failure would pass
// for the planned one.
constexpr Result kPlanned = 0x80049999;

// One host operation: the call makes what it needs, calls arm() just before
// the operation, and says in *done whether the operation's work is there to
// see afterwards. It gives back everything, whatever the outcome.
using Arm = std::function<void()>;
struct TimingCase {
  // The rule is planted under this name, so it must be spelled just as the host names the
  // operation; otherwise the rule never fires and the row fails.
  const char* operation;
  std::function<Result(Host& host, const Arm& arm, bool* done)> call;
};

template <class T>
Ref<T> Service(Host& host, const Guid& interfaceId) {
  Ref<T> service;
  // This is a counted host call too. The rows make it before arm, so it is over by the time the
  // rule is planted and cannot be the call that fails.
  EXPECT_EQ(host.Callback()->CreateInstance(HostServicesClass, interfaceId, service.PutVoid()), 0u);
  return service;
}

// An open stream over "abcd" in memory, readable and writable.
Ref<HostStream> MemoryStream(Host& host, Ref<FileSource>* source) {
  *source = host.MemoryFile({'a', 'b', 'c', 'd'});
  Ref<FileService> files = Service<FileService>(host, IID_FileService);
  Ref<HostStream> stream;
  EXPECT_EQ(files->OpenWriteStream(source->Get(), stream.Put()), 0u);
  EXPECT_EQ(stream->Open(0, 2), 0u);
  return stream;
}

// An operation of an open stream over memory.
TimingCase OnStream(const char* operation,
                    std::function<Result(HostStream*, bool* done)> use) {
  return {operation, [use](Host& host, const Arm& arm, bool* done) {
            // Declared before the stream, so that on return the stream is released first and its
            // file after it.
            Ref<FileSource> source;
            Ref<HostStream> stream = MemoryStream(host, &source);
            arm();
            return use(stream.Get(), done);
          }};
}

// Operations whose work makes an object: a failure after the work takes the
// object back and clears the out-parameter, as no host answers a failure
// with an object; anything found there is released here.
Result Made(Unknown* object, bool* done) {
  *done = object != nullptr;
  if (object != nullptr) object->Release();
  return 0;
}

const TimingCase kCases[] = {
    OnStream("HostStream.Read",
             [](HostStream* s, bool* done) {
               char buffer[4] = {};
               uint32_t got = 0;
               // A failure after the work still delivers the bytes and the count, so done is
               // judged by them and not by r.
               Result r = s->Read(buffer, 4, &got);
               *done = got == 4 && std::memcmp(buffer, "abcd", 4) == 0;
               return r;
             }),
    OnStream("HostStream.ReadRaw",
             [](HostStream* s, bool* done) {
               char buffer[4] = {};
               uint32_t got = 0;
               Result r = s->ReadRaw(buffer, 4, &got);
               *done = got == 4;
               return r;
             }),
    OnStream("HostStream.Write",
             [](HostStream* s, bool* done) {
               uint32_t written = 0, position = 0;
               Result r = s->Write("xyz", 3, &written);
               // Tell is another operation, so the rule leaves it alone. Position 3 shows that the
               // stream really moved and that more than the count was set.
               s->Tell(&position);
               *done = written == 3 && position == 3;
               return r;
             }),
    OnStream("HostStream.Seek",
             [](HostStream* s, bool* done) {
               // 99 lies past the four bytes of the file, so a variable that was never written
               // cannot be taken for an answer.
               uint32_t position = 99;
               Result r = s->Seek(3);
               s->Tell(&position);
               *done = position == 3;
               return r;
             }),
    OnStream("HostStream.Tell",
             [](HostStream* s, bool* done) {
               uint32_t position = 99;
               Result r = s->Tell(&position);
               *done = position == 0;
               return r;
             }),
    OnStream("HostStream.GetSize",
             [](HostStream* s, bool* done) {
               uint32_t size = 99;
               Result r = s->GetSize(&size);
               *done = size != 99;
               return r;
             }),
    OnStream("HostStream.Close",
             [](HostStream* s, bool* done) {
               Result r = s->Close();
               // Only a closed stream answers ErrNotReady here. When Close fails instead of doing
               // its work, the stream is still open, and its release alone must be enough to give
               // everything back.
               uint32_t position = 0;
               *done = s->Tell(&position) == ErrNotReady;
               return r;
             }),
    {"HostStream.Open",
     [](Host& host, const Arm& arm, bool* done) {
       Ref<FileSource> source = host.MemoryFile({1});
       Ref<FileService> files = Service<FileService>(host, IID_FileService);
       FileFormatSpec formatSpec{};
       Ref<HostStream> stream;
       files->OpenReadStream(source.Get(), &formatSpec, stream.Put());
       arm();
       Result r = stream->Open(0, 2);
       // OpenReadStream makes the stream but does not open it, so Tell succeeds only if Open did
       // its work.
       uint32_t position = 99;
       *done = stream->Tell(&position) == 0;
       return r;
     }},
    {"HandleStream.Write",
     [](Host& host, const Arm& arm, bool* done) {
       Ref<HandleService> handles;
       host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid());
       Ref<HandleStreamService> streams =
           Service<HandleStreamService>(host, IID_HandleStreamService);
       uint32_t handle = handles->AllocHandle(0);
       Result r;
       {
         // The inner block releases the stream before its handle is freed; r is declared outside
         // so that the answer outlives it.
         Ref<HostStream> stream;
         streams->OpenHandleStream(handle, 1, 1, 1, 0, stream.Put());
         stream->Open(2, 2);
         arm();
         // The handle was allocated with 0 bytes, so a size of 2 afterwards can come only from the
         // write having grown it.
         uint32_t written = 0, size = 0;
         r = stream->Write("xy", 2, &written);
         stream->GetSize(&size);
         *done = size == 2;
       }
       handles->FreeHandle(handle);
       return r;
     }},
    {"Dictionary.Put",
     [](Host& host, const Arm& arm, bool* done) {
       // A new object starts with one reference. Adopt takes that one over without adding another,
       // so the Ref's release is the last.
       auto dictionary = Ref<DictionaryObject>::Adopt(new DictionaryObject(host));
       arm();
       Result r = dictionary->Put(kTypeText, "v", 0, "k");
       *done = dictionary->Text("k") == "v";
       return r;
     }},
    {"Dictionary.Get",
     [](Host& host, const Arm& arm, bool* done) {
       auto dictionary = Ref<DictionaryObject>::Adopt(new DictionaryObject(host));
       int32_t value = 5, back = 0;
       dictionary->Put(kTypeInt32, &value, 4, "k");
       arm();
       Result r = dictionary->Get(kTypeInt32, &back, 4, "k");
       *done = back == 5;
       return r;
     }},
    {"DictionaryService.NewDictionary",
     [](Host& host, const Arm& arm, bool* done) {
       Ref<DictionaryService> service = Service<DictionaryService>(host, IID_DictionaryService);
       // A plain pointer, because Made has to see what the failing call left in it and release
       // what it finds; a Ref would release the same object a second time.
       Dictionary* dictionary = nullptr;
       arm();
       Result r = service->NewDictionary(&dictionary);
       Made(dictionary, done);
       return r;
     }},
    {"HostCallback.CreateInstance",
     [](Host& host, const Arm& arm, bool* done) {
       void* service = nullptr;
       arm();
       Result r = host.Callback()->CreateInstance(HostServicesClass, IID_FormatService, &service);
       Made(static_cast<FormatService*>(service), done);
       return r;
     }},
    {"HostCallback.QueryInterface",
     [](Host& host, const Arm& arm, bool* done) {
       void* service = nullptr;
       arm();
       Result r = host.Callback()->QueryInterface(IID_HostModuleInfo, &service);
       Made(static_cast<HostModuleInfo*>(service), done);
       return r;
     }},
    {"FileService.OpenReadStream",
     [](Host& host, const Arm& arm, bool* done) {
       Ref<FileSource> source = host.MemoryFile({1});
       Ref<FileService> files = Service<FileService>(host, IID_FileService);
       FileFormatSpec formatSpec{};
       HostStream* stream = nullptr;
       arm();
       Result r = files->OpenReadStream(source.Get(), &formatSpec, &stream);
       Made(stream, done);
       return r;
     }},
    {"FileService.OpenWriteStream",
     [](Host& host, const Arm& arm, bool* done) {
       Ref<FileSource> target = host.MemoryTarget();
       Ref<FileService> files = Service<FileService>(host, IID_FileService);
       HostStream* stream = nullptr;
       arm();
       Result r = files->OpenWriteStream(target.Get(), &stream);
       Made(stream, done);
       return r;
     }},
    {"HandleStreamService.OpenHandleStream",
     [](Host& host, const Arm& arm, bool* done) {
       Ref<HandleService> handles;
       host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid());
       Ref<HandleStreamService> streams =
           Service<HandleStreamService>(host, IID_HandleStreamService);
       uint32_t handle = handles->AllocHandle(4);
       HostStream* stream = nullptr;
       arm();
       Result r = streams->OpenHandleStream(handle, 1, 1, 0, 0, &stream);
       Made(stream, done);
       handles->FreeHandle(handle);
       return r;
     }},
    {"FormatService.LookupFormat",
     [](Host& host, const Arm& arm, bool* done) {
       Dictionary* entry = nullptr;
       host.Registry()->CreateEntry(0, ZelImporter, IID_FormatIdentity, &entry);
       entry->Put(kTypeText, "kTavCfFormat_ZEL", 0, "Format");
       Ref<FormatService> formats = Service<FormatService>(host, IID_FormatService);
       FileFormatSpec formatSpec{};
       arm();
       // The name can be found because it was put on a registry entry above. formatSpec starts
       // zeroed, so a FormatCode of 1 must come from the lookup.
       Result r = formats->LookupFormat("kTavCfFormat_ZEL", &formatSpec);
       *done = formatSpec.FormatCode == 1;
       return r;
     }},
    {"Registry.CreateEntry",
     [](Host& host, const Arm& arm, bool* done) {
       Dictionary* entry = nullptr;
       arm();
       // The caller gets no reference of its own: the entry is not released here and the books
       // still balance. So a failure after the work leaves the entry in the registry and in the
       // out-parameter, unlike the operations whose objects go through Made.
       Result r = host.Registry()->CreateEntry(0, ZelImporter, IID_SoundReader, &entry);
       *done = entry != nullptr && host.RegistryObject().Entries().size() == 1;
       return r;
     }},
    {"HostModuleInfo.GetHostModule",
     [](Host& host, const Arm& arm, bool* done) {
       Ref<HostModuleInfo> info;
       host.Callback()->QueryInterface(IID_HostModuleInfo, info.PutVoid());
       void* module = nullptr;
       arm();
       Result r = info->GetHostModule(&module, nullptr);
       *done = module != nullptr;
       return r;
     }},
    {"Instance.QueryInterface",
     [](Host& host, const Arm& arm, bool* done) {
       std::string error;
       std::unique_ptr<Module> module = Module::Link(host, fake::FakeEntryPoints(), &error);
       Result r;
       {
         // The inner block lets the instance go before the module that made it; Made has released
         // the interface by then.
         InstanceRef instance;
         EXPECT_EQ(module->CreateInstance(fake::FakeClass, &instance), 0u);
         void* thing = nullptr;
         arm();
         r = instance->Object()->QueryInterface(fake::IID_FakeThing, &thing);
         Made(static_cast<Unknown*>(thing), done);
       }
       return r;
     }},
    {"SoundReceptor.NegotiateFormat",
     [](Host& host, const Arm& arm, bool* done) {
       auto receptor = Ref<BlockReceptor>::Adopt(new BlockReceptor(host, Delivery::Decoded, 4));
       // NullId is offered first and ZelDecoder second. The receptor reports its choice in the
       // first place, so finding ZelDecoder there shows that it both chose and wrote back.
       Guid decoders[2] = {NullId, ZelDecoder};
       arm();
       Result r = receptor->NegotiateFormat(0, nullptr, 0, 0, nullptr, 0, nullptr, 2, decoders);
       *done = receptor->Negotiated().negotiated && decoders[0] == ZelDecoder;
       return r;
     }},
    {"SoundReceptor.SetDescription",
     [](Host& host, const Arm& arm, bool* done) {
       auto receptor = Ref<BlockReceptor>::Adopt(new BlockReceptor(host, Delivery::Plain, 4));
       SoundDescription description{};
       arm();
       Result r = receptor->SetDescription(&description);
       *done = receptor->Negotiated().described;
       return r;
     }},
    {"SoundReceptor.GetBuffer",
     [](Host& host, const Arm& arm, bool* done) {
       auto receptor = Ref<BlockReceptor>::Adopt(new BlockReceptor(host, Delivery::Plain, 4));
       void* buffer = nullptr;
       uint32_t capacity = 0;
       arm();
       // The buffer is never put back in this row, and everything must still count as given back
       // once the receptor is gone.
       Result r = receptor->GetBuffer(4, &buffer, &capacity);
       *done = buffer != nullptr && capacity == 4;
       return r;
     }},
    {"SoundReceptor.PutBuffer",
     [](Host& host, const Arm& arm, bool* done) {
       auto receptor = Ref<BlockReceptor>::Adopt(new BlockReceptor(host, Delivery::Plain, 4));
       void* buffer = nullptr;
       uint32_t capacity = 0;
       receptor->GetBuffer(4, &buffer, &capacity);
       arm();
       // The buffer has to be one that GetBuffer handed out, so that call is made before arm.
       // Putting 2 of its 4 bytes shows that the given count is kept and not the capacity.
       Result r = receptor->PutBuffer(buffer, 2);
       *done = receptor->Bytes().size() == 2;
       return r;
     }},
};

// True for the operations whose rows use Made: their object is taken back on failure, so done
// stays false even after the work. A new row of that kind has to be added here, or its after run
// fails. The parameter is a std::string so that the comparison is by text; two char pointers would
// be compared by address.
bool HandsOutAnObject(const std::string& operation) {
  for (const char* o : {"DictionaryService.NewDictionary", "HostCallback.CreateInstance", "HostCallback.QueryInterface",
                        "FileService.OpenReadStream", "FileService.OpenWriteStream",
                        "HandleStreamService.OpenHandleStream", "Instance.QueryInterface"})
    if (operation == o) return true;
  return false;
}

// Every host operation that can fail can be made to fail in place of its
// work or after it: then its work is done but the answer is the planned
// code; an object it made is taken back, with the out-parameter cleared.
// Either way the books balance once the caller gives back what it got.
TEST(FaultTimingTest, EveryOperationFailsInsteadOfOrAfterItsWork) {
  for (const TimingCase& c : kCases) {
    for (When when : {When::Instead, When::After}) {
      SCOPED_TRACE(std::string(c.operation) + (when == When::After ? " after" : " instead"));
      Host host;
      bool done = false;
      // arm runs within the row, once its setup is done. One more than the count at that moment
      // aims the rule at the very next call, however many the setup has made.
      Result r = c.call(
          host,
          [&] { host.faults.FailNth(c.operation, host.faults.Calls(c.operation) + 1, kPlanned, when); },
          &done);
      EXPECT_EQ(r, kPlanned);
      EXPECT_EQ(host.faults.Fired(), 1u);
      EXPECT_EQ(done, when == When::After && !HandsOutAnObject(c.operation));
      EXPECT_TRUE(AllGivenBack(host, nullptr));
    }
  }
}

// Whatever is made of these is what they answer, so a failure after the
// work takes the made thing back: the caller sees no memory and no handle,
// and nothing is left outstanding.
TEST(FaultTimingTest, AllocAndAllocHandleTakeBackWhatTheyMadeBeforeFailing) {
  for (When when : {When::Instead, When::After}) {
    SCOPED_TRACE(when == When::After ? "after" : "instead");
    Host host;
    // Each rule counts only its own operation, so both can wait for call 1 at the same time.
    host.faults.FailNth("HostAllocator.Alloc", 1, kPlanned, when);
    host.faults.FailNth("HandleService.AllocHandle", 1, kPlanned, when);
    EXPECT_EQ(host.Allocator()->Alloc(16), nullptr);
    Ref<HandleService> handles;
    ASSERT_EQ(host.Callback()->QueryInterface(IID_HandleService, handles.PutVoid()), 0u);
    EXPECT_EQ(handles->AllocHandle(16), 0u);
    // Neither answer carries the planned code, so this count is what shows that the null and the 0
    // came from the rules and not from a real shortage.
    EXPECT_EQ(host.faults.Fired(), 2u);
    // The Ref would otherwise still hold the service when the check below runs.
    handles.Reset();
    EXPECT_TRUE(AllGivenBack(host, nullptr));
  }
}

}  // namespace
}  // namespace zel::host
