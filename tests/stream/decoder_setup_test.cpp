/*
 * Drives a sound stream against a recording host and checks how its decoder is set up and taken
 * down. Prepare leaves a stream open at position 0, PrepareDecoder then builds the set-up, and a
 * decoded read shows whether a decoder is there. The host's journal gives the calls and their
 * order, its books count the buffer handles still open, and the test decoder counts how often it
 * was made and ended. The failure suite breaks the set-up at one step per case and expects
 * everything acquired so far to be given back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream_fixture.h"

namespace zel {
namespace {

using testing::SoundStreamTest;

// Keeps the journal's order, so comparing the result checks the sequence of the releases as well
// as their number. A line such as "HandleService.AllocHandle(65536)" matches neither text and is
// dropped.
std::vector<std::string> Releases(const host::Journal& journal) {
  std::vector<std::string> lines;
  for (const std::string& line : journal.Lines())
    if (line.find(".Release()") != std::string::npos || line.find("FreeHandle") != std::string::npos)
      lines.push_back(line);
  return lines;
}

class DecoderSetupTest : public SoundStreamTest {
 protected:
  // An ASSERT that fails in here leaves only this helper; the calling test still runs on. Tests
  // call it before they start the journal, so the opening calls stay out of the lines they
  // compare.
  void Prepare() {
    Layout layout;
    layout.flags = DeliverDecoded;
    // The test for a null decoder class leaves this unset, and there PrepareDecoder succeeds
    // without calling the host.
    layout.decoderClass = true;
    Describe(layout);
    UseTestDecoder();
    Attach(testing::CountingFile(200));
    ASSERT_EQ(stream->Open(0, 2), Ok);
    ASSERT_EQ(stream->Seek(0), Ok);
  }
  // A decoded read that reaches the decoder, or ErrNotReady without one.
  Result DecodedRead() {
    uint8_t buffer[30];
    uint32_t got = 0;
    return stream->Read(buffer, sizeof buffer, &got);
  }

};

TEST_F(DecoderSetupTest, PreparesTheBufferItsTwoViewsAndTheDecoderInOrder) {
  Prepare();
  host.journal.Start();
  ASSERT_EQ(stream->PrepareDecoder(nullptr), Ok);
  host.journal.Stop();
  // Adjacent string literals without a comma join, so each CreateInstance call with its two
  // identifiers is one element and the list has eight.
  EXPECT_EQ(host.journal.Matching({"HostCallback.", "HandleService.", "HandleStreamService.",
                                   "HandleStream."}),
            (std::vector<std::string>{
                "HostCallback.QueryInterface({AB9D9921-7F02-2F99-487F-080007160DC3})",
                "HandleService.AllocHandle(65536)",
                "HostCallback.CreateInstance({F3C0E046-33C0-11CF-B96E-080007160DC3},"
                "{0D191616-421C-11D0-920F-080007160DC3})",
                "HandleStreamService.OpenHandleStream(1,0,0,1,0)", "HandleStream.Open(2,2)",
                "HandleStreamService.OpenHandleStream(1,1,1,0,0)", "HandleStream.Open(0,2)",
                "HostCallback.CreateInstance({AEAC6660-F6E6-11D1-8684-006097098764},"
                "{94729F20-80FF-11D0-80EB-00A0C9086956})"}));
  EXPECT_EQ(decoders.made, 1u);
  // The stream service was only borrowed; the buffer, its views and the
  // service that takes the buffer back are kept.
  EXPECT_EQ(Releases(host.journal),
            (std::vector<std::string>{"HandleStreamService#1.Release()"}));
  // The one open handle is the decode buffer; its two views do not add to the count.
  EXPECT_EQ(host.books.OpenHandles(), 1u);
  EXPECT_EQ(DecodedRead(), Ok);
}

TEST_F(DecoderSetupTest, NullDecoderClassPreparesNothing) {
  Layout layout;
  layout.flags = DeliverDecoded;
  Describe(layout);
  UseTestDecoder();
  Attach(testing::CountingFile(200));
  host.journal.Start();
  // Having no decoder class counts as success here; the lack of a decoder shows only at the next
  // decoded read. The journal keeps running so that the second check covers that read too.
  EXPECT_EQ(stream->PrepareDecoder(nullptr), Ok);
  EXPECT_TRUE(host.journal.Lines().empty()) << host.journal.Text();
  // A decoded read without a decoder fails before it calls anything.
  EXPECT_EQ(DecodedRead(), ErrNotReady);
  EXPECT_TRUE(host.journal.Lines().empty()) << host.journal.Text();
}

// The fault plan injects this value, so getting it back from the stream shows that the failure was
// passed on unchanged.
constexpr Result kFault = 0x80041234;

// nth counts calls from PrepareDecoder on, not from the start of the test; releases is the exact
// clean-up in order.
struct FailureCase {
  const char* operation;
  uint32_t nth;
  Result expected;
  std::vector<std::string> releases;
};

class DecoderSetupFailureTest : public DecoderSetupTest,
                                public ::testing::WithParamInterface<FailureCase> {};

// Each case has a host of its own, so the serials in the release lines are
// those of this set-up alone.
TEST_P(DecoderSetupFailureTest, IsReturnedAndUndoneAsCloseUndoesIt) {
  const FailureCase& c = GetParam();
  Prepare();
  // Calls made while opening are added in: with 3 earlier calls, an nth of 2 fails the fifth.
  host.faults.FailNth(c.operation, host.faults.Calls(c.operation) + c.nth, c.expected);
  host.journal.Start();
  EXPECT_EQ(stream->PrepareDecoder(nullptr), c.expected);
  host.journal.Stop();
  EXPECT_EQ(Releases(host.journal), c.releases);
  EXPECT_EQ(host.books.OpenHandles(), 0u);
  EXPECT_EQ(decoders.made, 0u);
  EXPECT_EQ(DecodedRead(), ErrNotReady) << "no decoder is left behind";
}

// The release lists grow with the progress made. A failed AllocHandle leaves only the service to
// release and no handle to free. A view whose Open fails is released as well, since
// OpenHandleStream had already handed it out.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, DecoderSetupFailureTest,
    ::testing::Values(
        FailureCase{"HostCallback.QueryInterface", 1, kFault, {}},
        FailureCase{"HandleService.AllocHandle", 1, ErrOutOfMemory, {"HandleService#1.Release()"}},
        FailureCase{"HostCallback.CreateInstance", 1, kFault,
                    {"HandleService.FreeHandle(1)", "HandleService#1.Release()"}},
        FailureCase{"HandleStreamService.OpenHandleStream", 1, kFault,
                    {"HandleService.FreeHandle(1)", "HandleService#1.Release()",
                     "HandleStreamService#1.Release()"}},
        FailureCase{"HandleStream.Open", 1, kFault,
                    {"HandleStream#1.Release()", "HandleService.FreeHandle(1)",
                     "HandleService#1.Release()", "HandleStreamService#1.Release()"}},
        FailureCase{"HandleStreamService.OpenHandleStream", 2, kFault,
                    {"HandleStream#1.Release()", "HandleService.FreeHandle(1)",
                     "HandleService#1.Release()", "HandleStreamService#1.Release()"}},
        FailureCase{"HandleStream.Open", 2, kFault,
                    {"HandleStream#1.Release()", "HandleStream#2.Release()",
                     "HandleService.FreeHandle(1)", "HandleService#1.Release()",
                     "HandleStreamService#1.Release()"}},
        FailureCase{"HostCallback.CreateInstance", 2, kFault,
                    {"HandleStream#1.Release()", "HandleStream#2.Release()",
                     "HandleService.FreeHandle(1)", "HandleService#1.Release()",
                     "HandleStreamService#1.Release()"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      // Test names may hold only letters, digits and underscores and must be unique, so the part
      // up to the dot is cut and the number added: the second creation failure becomes
      // "CreateInstance2".
      std::string name = info.param.operation;
      name = name.substr(name.find('.') + 1) + std::to_string(info.param.nth);
      return name;
    });

TEST_F(DecoderSetupTest, CloseEndsABegunDecoderAndGivesEverythingBack) {
  Prepare();
  ASSERT_EQ(stream->PrepareDecoder(nullptr), Ok);
  // Decoding a block first is what makes Close end the decoder.
  ASSERT_EQ(DecodedRead(), Ok);
  host.journal.Start();
  FailNext("HostStream.Close", kFault);
  EXPECT_EQ(stream->Close(), kFault) << "the file's Close result, after the clean-up";
  host.journal.Stop();
  EXPECT_EQ(decoders.ends, 1u);
  EXPECT_EQ(host.books.OpenHandles(), 0u);
  std::vector<std::string> releases;
  // Searching backwards from position 0 can match only at the start of the line, so this drops the
  // lines that begin with "Dictionary".
  for (const std::string& line : Releases(host.journal))
    if (line.rfind("Dictionary", 0) != 0) releases.push_back(line);
  // The decoder goes before the views, and the views before the buffer they look into; the service
  // goes last because it frees the buffer.
  EXPECT_EQ(releases, (std::vector<std::string>{
                          "TestDecoder#1.Release()", "HandleStream#1.Release()",
                          "HandleStream#2.Release()", "HandleService.FreeHandle(1)",
                          "HandleService#1.Release()"}));
}

TEST_F(DecoderSetupTest, CloseBeforeAnyBlockEndsNothingAndCloseUnopenedKeepsTheSetUp) {
  Prepare();
  ASSERT_EQ(stream->PrepareDecoder(nullptr), Ok);
  ASSERT_EQ(stream->Close(), Ok);
  EXPECT_EQ(decoders.ends, 0u) << "no block was decoded";
  EXPECT_EQ(host.books.OpenHandles(), 0u);

  // Closed already: a second set-up survives a Close that has nothing to close.
  ASSERT_EQ(stream->PrepareDecoder(nullptr), Ok);
  EXPECT_EQ(stream->Close(), Ok);
  EXPECT_EQ(host.books.OpenHandles(), 1u);
  // Opened again without another PrepareDecoder, the stream decodes with the set-up that outlived
  // the Close.
  ASSERT_EQ(stream->Open(0, 2), Ok);
  ASSERT_EQ(stream->Seek(0), Ok);
  EXPECT_EQ(DecodedRead(), Ok);
}

TEST_F(DecoderSetupTest, TheDecodeBufferGoesBackExactlyOnce) {
  Prepare();
  ASSERT_EQ(stream->PrepareDecoder(nullptr), Ok);
  // Prepared again without a Close: the first set-up goes first.
  ASSERT_EQ(stream->PrepareDecoder(nullptr), Ok);
  EXPECT_EQ(host.books.OpenHandles(), 1u);
  EXPECT_EQ(decoders.made, 2u);

  // Closed, and the object destroyed after: the buffer went back once.
  host.journal.Start();
  EXPECT_EQ(stream->Close(), Ok);
  EXPECT_EQ(host.books.OpenHandles(), 0u);
  stream.Reset();
  host.journal.Stop();
  // The count spans both Close and the destruction, so a second FreeHandle from the destructor
  // would show here.
  EXPECT_EQ(host.journal.Matching({"HandleService.FreeHandle"}).size(), 1u);
  EXPECT_TRUE(host.journal.Matching({"HostCallback.QueryInterface"}).empty())
      << "the service that gave the buffer takes it back";
}

// Without a Close, destruction alone must free the buffer. Unlike Close, it leaves the decoder
// un-ended even though a block was decoded.
TEST_F(DecoderSetupTest, AnObjectDestroyedStillPreparedGivesTheBufferBack) {
  Prepare();
  ASSERT_EQ(stream->PrepareDecoder(nullptr), Ok);
  ASSERT_EQ(DecodedRead(), Ok);
  host.journal.Start();
  stream.Reset();
  host.journal.Stop();
  EXPECT_EQ(host.books.OpenHandles(), 0u);
  EXPECT_EQ(decoders.ends, 0u) << "the destructor ends no decoder";
  EXPECT_EQ(host.journal.Matching({"HandleService.FreeHandle"}).size(), 1u);
}

}  // namespace
}  // namespace zel
