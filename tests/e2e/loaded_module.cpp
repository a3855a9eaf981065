/*
 * Drives the built module through its public interfaces for the end-to-end tests. SetUp loads it,
 * registers the codec library with the host, then has an instance of the module register its
 * class. Each import makes an instance, gives its reader a file source, pushes into a host
 * receptor and copies out what that receptor recorded. TearDown reaches the shutdown hook through
 * new instances too, so it needs the module still loaded.
 */
#include "tests/e2e/loaded_module.h"

#include <system_error>

#include "platform/host/block_receptor.h"
#include "platform/host/decoder_class.h"
#include "platform/host/file_source.h"
#include "platform/host/ref.h"
#include "platform/host/stream_receptor.h"
#include <zel/identifiers.h>
#include <zel/module_interfaces.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zel::e2e {
namespace {

int ProcessId() {
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// A slash left in the name would split it into nested folders, of which ScratchFolder would remove
// only the innermost. "Sizes/BlockTest.Reads/3" becomes "Sizes-BlockTest.Reads-3".
std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "outside-a-test";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised names carry slashes.
  for (char& c : name)
    if (c == '/') c = '-';
  return name;
}

// Enough for a delivery of single bytes of the largest file the tests make,
// and a bound on a reader that would never end.
constexpr size_t kPushLimit = 4'000'000;

}  // namespace

ScratchFolder::ScratchFolder()
    : path_(std::filesystem::temp_directory_path() /
            ("zel-e2e-" + TestName() + "-" + std::to_string(ProcessId()))) {
  std::error_code ignored;
  // A process id can come round again, so a folder left by a run that was killed is cleared first.
  // Creating it uses the throwing form, so a test does not go on without its folder.
  std::filesystem::remove_all(path_, ignored);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // An exception leaving a destructor would end the program, so a failed removal is dropped.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void LoadedModuleTest::SetUp() {
  module = LoadModule((ProgramFolder() / ZEL_MODULE_FILE_NAME).string());
  ASSERT_NE(module, nullptr);
  std::string error;
  ASSERT_TRUE(host::RegisterDecoderLibrary(host, (ProgramFolder() / ZEL_CODEC_FILE_NAME).string(),
                                           &error))
      << error;
  host::InstanceRef instance = NewInstance();
  ASSERT_TRUE(instance);
  auto registration = instance->Interface<ClassRegistration>(IID_ClassRegistration);
  ASSERT_TRUE(registration);
  ASSERT_EQ(registration->Register(host.Registry(), 0), Ok);
}

void LoadedModuleTest::TearDown() {
  // TearDown runs even when SetUp stopped at a failed load, and then there is no hook to call.
  if (module != nullptr) {
    EXPECT_EQ(Shutdown(), Ok);
    // A second hook finds nothing bound and has nothing to give back.
    EXPECT_EQ(Shutdown(), Ok);
  }
  HostTest::TearDown();
}

// The failures reported here do not stop the test, so callers check the reference before they use
// it.
host::InstanceRef LoadedModuleTest::NewInstance() {
  host::InstanceRef instance;
  if (module == nullptr) {
    ADD_FAILURE() << "no module";
    return instance;
  }
  const Result r = module->CreateInstance(ZelImporter, &instance);
  EXPECT_EQ(r, Ok) << "CreateInstance answered " << host::FormatResult(r);
  return instance;
}

Result LoadedModuleTest::Shutdown() {
  host::InstanceRef instance = NewInstance();
  if (!instance) return ErrNotReady;
  auto hook = instance->Interface<ModuleShutdown>(IID_ModuleShutdown);
  if (!hook) return ErrNoInterface;
  return hook->Shutdown();
}

Delivered LoadedModuleTest::ThroughBlocks(const std::filesystem::path& file,
                                          host::Delivery choice, uint32_t bufferSize) {
  Delivered delivered;
  // Declared first and so destroyed last: the reader, source and receptor references go before
  // this one.
  host::InstanceRef instance = NewInstance();
  if (!instance) return delivered;
  auto reader = instance->Interface<SoundReader>(IID_SoundReader);
  auto source = host.FileAt(file.string());
  auto receptor = host::Ref<host::BlockReceptor>::Adopt(
      new host::BlockReceptor(host, choice, bufferSize));
  // After this early return pushes is still 0, which tells it from an import that ran.
  if (!reader || reader->SetSource(source.Get()) != Ok) {
    ADD_FAILURE() << "no reader for " << file;
    return delivered;
  }
  // Reaching the limit leaves ErrMoreData as the result, so a test that checks the result sees
  // that the reader did not finish.
  do {
    delivered.result = reader->Push(receptor.Get(), IID_SoundReceptor);
    ++delivered.pushes;
  } while (delivered.result == ErrMoreData && delivered.pushes < kPushLimit);
  delivered.bytes = receptor->Bytes();
  delivered.counts = receptor->Blocks();
  delivered.negotiation = receptor->Negotiated();
  return delivered;
}

Delivered LoadedModuleTest::ThroughStream(const std::filesystem::path& file,
                                          host::Delivery choice, uint32_t readSize) {
  Delivered delivered;
  host::InstanceRef instance = NewInstance();
  if (!instance) return delivered;
  auto reader = instance->Interface<SoundReader>(IID_SoundReader);
  auto source = host.FileAt(file.string());
  auto receptor =
      host::Ref<host::StreamReceptor>::Adopt(new host::StreamReceptor(host, choice, readSize));
  if (!reader || reader->SetSource(source.Get()) != Ok) {
    ADD_FAILURE() << "no reader for " << file;
    return delivered;
  }
  // One Push is the whole import here: ErrMoreData is kept as the result and not followed by
  // another Push.
  delivered.result = reader->Push(receptor.Get(), IID_SoundStreamReceptor);
  delivered.pushes = 1;
  delivered.bytes = receptor->Bytes();
  delivered.counts = receptor->Reads();
  delivered.streams = receptor->Streams();
  delivered.lastRead = receptor->LastResult();
  delivered.negotiation = receptor->Negotiated();
  return delivered;
}

uint32_t LoadedModuleTest::Bindings() const {
  return host.faults.Calls("HostModuleInfo.GetHostModule");
}

}  // namespace zel::e2e
