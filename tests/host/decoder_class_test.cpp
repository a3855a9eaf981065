/*
 * Tests the host class that stands between a module and a codec library's decoders. A fake factory
 * makes decoders that record their calls in one shared FakeLibrary, while the module's side
 * reaches them through CreateInstance on the host callback. Comparing the two sides shows that
 * arguments and results pass through unchanged, that calls enter the journal, and that planned
 * faults replace or follow the real work. The shared state outlives each test, so it has to be
 * reset before a decoder is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/decoder_class.h"
#include "platform/host/host.h"
#include "platform/host/testing/host_test.h"
#include <zel/identifiers.h>

namespace zel::host {
namespace {

// What the fake codec library's decoders saw. The factory is a plain
// function, as the library's is, so its state is the program's.
struct FakeLibrary {
  // Counts decoders ever made, while live falls again when one is destroyed. Together they tell a
  // decoder that was never created from one that was released.
  uint32_t made = 0;
  uint32_t live = 0;
  Result factoryAnswer = 0;
  Result processAnswer = 0;
  std::vector<std::string> calls;
  std::vector<const void*> arguments;  // of the last call
};

FakeLibrary& Library() {
  static FakeLibrary library;
  return library;
}

// A decoder with a count of its own, which goes with its last Release.
class FakeDecoder final : public SoundStreamFilter {
 public:
  FakeDecoder() { ++Library().live; }
  Result ZEL_CALL QueryInterface(const Guid&, void** object) override {
    *object = nullptr;
    return ErrNoInterface;
  }
  uint32_t ZEL_CALL AddRef() override { return ++references_; }
  // The count is copied first because references_ is gone after the delete. The private destructor
  // leaves this as the way a decoder ends.
  uint32_t ZEL_CALL Release() override {
    uint32_t left = --references_;
    if (left == 0) {
      --Library().live;
      delete this;
    }
    return left;
  }
  Result ZEL_CALL Begin(HostStream* source, HostStream* output, Dictionary* properties) override {
    Saw("Begin", {source, output, properties});
    return 0;
  }
  Result ZEL_CALL Process(HostStream* source, HostStream* output) override {
    Saw("Process", {source, output});
    return Library().processAnswer;
  }
  Result ZEL_CALL End(HostStream* source, HostStream* output) override {
    Saw("End", {source, output});
    return 0;
  }

 private:
  ~FakeDecoder() = default;
  // Calls accumulate over the test, but arguments are overwritten each time, so they must be
  // checked before the next call.
  static void Saw(const char* call, std::vector<const void*> arguments) {
    Library().calls.push_back(call);
    Library().arguments = std::move(arguments);
  }
  // The first reference belongs to whoever called the factory.
  uint32_t references_ = 1;
};

// The output is cleared before anything can fail, so each refusal leaves null behind. The
// interface is checked before the planned answer, and made rises just for decoders really created.
Result ZEL_CALL FakeFactory(const Guid* interfaceId, void** object) {
  *object = nullptr;
  if (*interfaceId != IID_SoundStreamFilter) return ErrNoInterface;
  if (Library().factoryAnswer != 0) return Library().factoryAnswer;
  ++Library().made;
  *object = static_cast<SoundStreamFilter*>(new FakeDecoder);
  return 0;
}

class DecoderClassTest : public HostTest {
 protected:
  void SetUp() override {
    Library() = FakeLibrary();
    RegisterDecoderClass(host, ZelDecoder, &FakeFactory);
  }
  // The live count is read last, once the base class has done its own clean-up.
  void TearDown() override {
    HostTest::TearDown();
    EXPECT_EQ(Library().live, 0u) << "a decoder outlived its host object";
  }

  // Returns an empty Ref when creation fails, so callers assert on it before use.
  Ref<SoundStreamFilter> NewDecoder() {
    Ref<SoundStreamFilter> decoder;
    EXPECT_EQ(host.Callback()->CreateInstance(ZelDecoder, IID_SoundStreamFilter,
                                              decoder.PutVoid()),
              0u);
    return decoder;
  }

  // Pointers the proxy must pass along unchanged; the fake never uses them.
  static HostStream* In() { return reinterpret_cast<HostStream*>(0x1000); }
  // The three addresses differ, so a swapped or dropped argument shows up in the comparison.
  static HostStream* Out() { return reinterpret_cast<HostStream*>(0x2000); }
  static Dictionary* Properties() { return reinterpret_cast<Dictionary*>(0x3000); }
};

TEST_F(DecoderClassTest, ForwardsEveryCallThroughTheHostsDoor) {
  Ref<SoundStreamFilter> decoder = NewDecoder();
  ASSERT_TRUE(decoder);
  EXPECT_EQ(Library().made, 1u);
  // Started after the decoder exists, so the creation does not appear among the expected lines.
  host.journal.Start();

  EXPECT_EQ(decoder->Begin(In(), Out(), Properties()), 0u);
  EXPECT_EQ(Library().arguments,
            (std::vector<const void*>{In(), Out(), Properties()}));
  Library().processAnswer = ErrEndOfData;
  EXPECT_EQ(decoder->Process(In(), Out()), ErrEndOfData);  // the decoder's own answer
  EXPECT_EQ(Library().arguments, (std::vector<const void*>{In(), Out()}));
  // The arguments are reversed compared with Process, so values left from the previous call could
  // not pass this check.
  EXPECT_EQ(decoder->End(Out(), In()), 0u);
  EXPECT_EQ(Library().arguments, (std::vector<const void*>{Out(), In()}));
  // Released before the journal is read, because the Release line is expected in it and the
  // library's decoder must be gone by then.
  decoder.Reset();

  EXPECT_EQ(Library().calls, (std::vector<std::string>{"Begin", "Process", "End"}));
  EXPECT_EQ(host.journal.Lines(),
            (std::vector<std::string>{"ZelDecoder.Begin()", "ZelDecoder.Process()",
                                      "ZelDecoder.End()", "ZelDecoder#1.Release()"}));
  EXPECT_EQ(host.faults.Calls("ZelDecoder.Process"), 1u);
  EXPECT_EQ(Library().live, 0u);
}

// With When::Instead the decoder never sees the call; with When::After it does its work and only
// the answer is replaced. For Process this gives the recorded calls Begin, End in the first case
// and Begin, Process, End in the second. In both, the caller gets the planned code exactly once.
TEST_F(DecoderClassTest, FaultsComeInsteadOfOrAfterTheDecodersWork) {
  constexpr Result kPlanned = 0x80047777;
  struct Case {
    const char* operation;
    When when;
    std::vector<std::string> calls;
  } cases[] = {
      {"ZelDecoder.Begin", When::Instead, {"Process", "End"}},
      {"ZelDecoder.Begin", When::After, {"Begin", "Process", "End"}},
      {"ZelDecoder.Process", When::Instead, {"Begin", "End"}},
      {"ZelDecoder.Process", When::After, {"Begin", "Process", "End"}},
      {"ZelDecoder.End", When::Instead, {"Begin", "Process"}},
      {"ZelDecoder.End", When::After, {"Begin", "Process", "End"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + (c.when == When::After ? " after" : " instead"));
    // Calls and faults are cleared for each row, since the expected calls and the single fired
    // fault count from zero.
    Library().calls.clear();
    host.faults.Clear();
    host.faults.FailNth(c.operation, 1, kPlanned, c.when);
    Ref<SoundStreamFilter> decoder = NewDecoder();
    ASSERT_TRUE(decoder);
    std::vector<Result> results = {decoder->Begin(In(), Out(), Properties()),
                                   decoder->Process(In(), Out()), decoder->End(In(), Out())};
    EXPECT_EQ(Library().calls, c.calls);
    EXPECT_EQ(std::count(results.begin(), results.end(), kPlanned), 1);
    EXPECT_EQ(host.faults.Fired(), 1u);
  }
}

TEST_F(DecoderClassTest, AsksTheLibraryOnlyForTheFilterAndPassesItsRefusalOn) {
  // Starts as a non-null pointer, so the null check proves that the failed call cleared it.
  void* object = &object;
  EXPECT_EQ(host.Callback()->CreateInstance(ZelDecoder, IID_SoundReader, &object),
            ErrNoInterface);
  EXPECT_EQ(object, nullptr);
  // Now the interface is the right one, so the refusal comes from the factory itself and must
  // reach the caller unchanged.
  Library().factoryAnswer = ErrOutOfMemory;
  object = &object;
  EXPECT_EQ(host.Callback()->CreateInstance(ZelDecoder, IID_SoundStreamFilter, &object),
            ErrOutOfMemory);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(Library().made, 0u);
}

// The decoder a module forgets is a host object handed out and never given
// back, so the books name it; its release releases the library's object.
TEST(DecoderClassBooksTest, AForgottenDecoderUnbalancesTheBooks) {
  // This test does not use the DecoderClassTest fixture, so it resets the shared state itself.
  Library() = FakeLibrary();
  Host host;
  RegisterDecoderClass(host, ZelDecoder, &FakeFactory);
  void* decoder = nullptr;
  // Held as a raw pointer so that nothing releases it before the books are checked.
  ASSERT_EQ(host.Callback()->CreateInstance(ZelDecoder, IID_SoundStreamFilter, &decoder), 0u);
  ::testing::AssertionResult check = AllGivenBack(host, nullptr);
  EXPECT_FALSE(check);
  EXPECT_NE(std::string(check.message()).find("ZelDecoder #"), std::string::npos)
      << check.message();
  EXPECT_EQ(Library().live, 1u);
  static_cast<SoundStreamFilter*>(decoder)->Release();
  EXPECT_EQ(Library().live, 0u);
  EXPECT_TRUE(AllGivenBack(host, nullptr));
}

// Runs on the plain HostTest fixture, where no decoder class is registered beforehand. ErrNoClass
// therefore shows that a refused library leaves no class behind.
TEST_F(HostTest, ALibraryThatCannotServeDecodersIsRefusedWithTheReason) {
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  } cases[] = {
      {"no such file", ::testing::TempDir() + "zel_host_no_codec_library.so",
       "zel_host_no_codec_library"},
      {"no factory", ZEL_HOST_FAKE_MODULE_PATH, "no decoder factory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(RegisterDecoderLibrary(host, c.path, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    void* object = &object;
    EXPECT_EQ(host.Callback()->CreateInstance(ZelDecoder, IID_SoundStreamFilter, &object),
              ErrNoClass);
    EXPECT_EQ(object, nullptr);
  }
}

}  // namespace
}  // namespace zel::host
