/*
 * Checks how a SoundStream behaves around the host stream it is given: before one is attached,
 * while one is attached, when it is replaced, and when the object is destroyed. The tests follow
 * one path: Describe sets the import state, Attach hands over a file, and the stream is then
 * opened and used. Results are checked twice, by the values returned and by the host journal,
 * which shows the calls that reached the file. The journal is started after the setup, so setup
 * calls stay out of the comparison.
 */
#include <gtest/gtest.h>

#include "platform/host/dictionary.h"
#include "stream_fixture.h"

namespace zel {
namespace {

using testing::CountingFile;
using testing::SoundStreamTest;

// The fixture creates the stream but attaches nothing, so each call here meets a stream with no
// file behind it. The marker 0xABCD in value makes a cleared count visible: Read has to turn it
// into 0 even though it fails.
TEST_F(SoundStreamTest, DetachedStreamAnswersNotReadyAndCallsNothing) {
  host.journal.Start();
  uint8_t buffer[4];
  uint32_t value = 0xABCD;
  EXPECT_EQ(stream->Open(0, 2), ErrNotReady);
  EXPECT_EQ(stream->Close(), ErrNotReady);
  EXPECT_EQ(stream->Read(buffer, 4, &value), ErrNotReady);
  EXPECT_EQ(value, 0u) << "Read clears its count first";
  EXPECT_EQ(stream->ReadRaw(buffer, 4, &value), ErrNotReady);
  EXPECT_EQ(stream->Write(buffer, 4, &value), ErrNotReady);
  EXPECT_EQ(stream->Tell(&value), ErrNotReady);
  EXPECT_EQ(stream->Seek(0), ErrNotReady);
  EXPECT_EQ(stream->GetSize(&value), ErrNotReady);
  EXPECT_EQ(stream->Flush(), ErrNotReady);
  EXPECT_EQ(stream->Control(1, 2), ErrNotReady);
  // A non-null start value, used only for comparison and never followed: the null check below
  // passes only if GetAnchor wrote to it.
  Dictionary* anchor = reinterpret_cast<Dictionary*>(&value);
  EXPECT_EQ(stream->GetAnchor(&anchor), ErrNotReady);
  EXPECT_EQ(anchor, nullptr);
  host::Ref<host::DictionaryObject> empty = host::Ref<host::DictionaryObject>::Adopt(
      new host::DictionaryObject(host));
  EXPECT_EQ(stream->GoToAnchor(empty.Get()), ErrNotReady);
  EXPECT_TRUE(host.journal.Lines().empty()) << host.journal.Text();

  EXPECT_EQ(stream->GetBufferSize(&value), Ok);
  EXPECT_EQ(value, 65536u);
  // Without a decoder class nothing is prepared, attached or not.
  EXPECT_EQ(stream->PrepareDecoder(nullptr), Ok);
}

// The data starts at 46 and is 100 bytes long in a file of 300. With data-relative positions
// Seek(0) goes to 46, file position 146 is told as 146 - 46 = 100, and the size is the described
// 100, without asking the file. With DeliverWholeFile the same calls give 0, 146 and the file's
// own 300.
TEST_F(SoundStreamTest, PositionsAreDataRelativeUnlessTheWholeFileWasChosen) {
  struct Case {
    uint32_t flags;
    const char* seekLine;
    uint32_t told;
    uint32_t size;
    bool asksSize;
  } cases[] = {
      {0, "HostStream.Seek(46)", 100, 100, false},
      {DeliverDecoded, "HostStream.Seek(46)", 100, 100, false},
      {DeliverWholeFile, "HostStream.Seek(0)", 146, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Layout layout;
    layout.flags = c.flags;
    Describe(layout);
    auto file = Attach(CountingFile(300));
    ASSERT_EQ(stream->Open(0, 2), Ok);
    host.journal.Clear();
    host.journal.Start();
    EXPECT_EQ(stream->Seek(0), Ok);
    // Moves the file behind the stream's back, so Tell has to work from the file's real position
    // and not from the last Seek it passed on. It comes after the stream's Seek, which is why only
    // the first journal line is compared.
    ASSERT_EQ(file->Seek(146), Ok);
    uint32_t told = 0, size = 0;
    EXPECT_EQ(stream->Tell(&told), Ok);
    EXPECT_EQ(stream->GetSize(&size), Ok);
    host.journal.Stop();
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(size, c.size);
    const auto lines = host.journal.Matching({"HostStream."});
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.seekLine);
    EXPECT_EQ(host.journal.Matching({"HostStream.GetSize"}).size(), c.asksSize ? 1u : 0u);
    stream->SetHostStream(nullptr);
  }
}

TEST_F(SoundStreamTest, PassThroughOperationsReachTheFileStreamUnchanged) {
  Describe(Layout{});
  auto file = Attach(CountingFile(300));
  ASSERT_EQ(stream->Open(0, 2), Ok);
  ASSERT_EQ(file->Seek(10), Ok);
  host.journal.Start();
  uint8_t raw[3] = {};
  uint32_t got = 0;
  EXPECT_EQ(stream->ReadRaw(raw, 3, &got), Ok);
  EXPECT_EQ(stream->Flush(), Ok);
  EXPECT_EQ(stream->Control(7, 9), Ok);
  EXPECT_EQ(host.journal.Matching({"HostStream."}),
            (std::vector<std::string>{"HostStream.Read(3)", "HostStream.Flush()",
                                      "HostStream.Control(7,9)"}));
  // Raw bytes at the file's own position, neither converted nor moved.
  EXPECT_EQ(got, 3u);
  // Byte i of a counting file holds i + 1, so reading at position 10 gives 11, 12, 13. A read
  // shifted by the 46-byte header would start with 57.
  EXPECT_EQ(raw[0], 11);
  EXPECT_EQ(raw[2], 13);

  // A failing Tell leaves the caller's position as it was.
  FailNext("HostStream.Tell", ErrNotReady);
  uint32_t position = 0xABCD;
  EXPECT_EQ(stream->Tell(&position), ErrNotReady);
  EXPECT_EQ(position, 0xABCDu);
}

TEST_F(SoundStreamTest, OpenOpensOnceAndCloseOnlyWhatItOpened) {
  Describe(Layout{});
  Attach(CountingFile(200));
  host.journal.Start();
  // An attached but unopened stream answers Ok, unlike a detached one, which answers ErrNotReady.
  // The file sees no Close for it.
  EXPECT_EQ(stream->Close(), Ok) << "never opened";
  EXPECT_EQ(stream->Open(0, 2), Ok);
  EXPECT_EQ(stream->Open(0, 2), Ok);
  EXPECT_EQ(stream->Close(), Ok);
  EXPECT_EQ(stream->Close(), Ok);
  EXPECT_EQ(host.journal.Matching({"HostStream."}),
            (std::vector<std::string>{"HostStream.Open(0,2)", "HostStream.Close()"}));

  // A failing Open leaves the stream closed, so the next Open tries again.
  FailNext("HostStream.Open", ErrNotSupported);
  EXPECT_EQ(stream->Open(0, 2), ErrNotSupported);
  EXPECT_EQ(stream->Open(0, 2), Ok);
  // Close reports the file's failure and is closed all the same.
  FailNext("HostStream.Close", ErrNotReady);
  EXPECT_EQ(stream->Close(), ErrNotReady);
  EXPECT_EQ(stream->Close(), Ok);
}

TEST_F(SoundStreamTest, SetHostStreamReplacesWithoutClosing) {
  Describe(Layout{});
  // The second Attach overwrites the fixture's file reference, so the test needs its own to go on
  // using the first stream.
  auto first = host::Ref<HostStream>::Share(Attach(CountingFile(200)));
  ASSERT_EQ(stream->Open(0, 2), Ok);
  auto second = host::Ref<HostStream>::Share(Attach(CountingFile(300)));
  file.Reset();
  // The first stays open: it was let go, not closed.
  uint32_t position = 0;
  EXPECT_EQ(first->Tell(&position), Ok);
  host.journal.Start();
  // The stream had been opened on the first file. This Open reaches the second one only because
  // SetHostStream also forgets the opened state.
  EXPECT_EQ(stream->Open(0, 2), Ok);
  EXPECT_EQ(host.journal.Matching({"HostStream.Open"}).size(), 1u);
  uint32_t size = 0;
  // Whole-file delivery makes GetSize ask the file, so 300 proves that the second file is
  // attached; the described data size would be 100 for either.
  Layout whole;
  whole.flags = DeliverWholeFile;
  Describe(whole);
  EXPECT_EQ(stream->GetSize(&size), Ok);
  EXPECT_EQ(size, 300u);
  EXPECT_EQ(first->Close(), Ok);

  // Replacing the stream with itself keeps it: the only other reference is
  // the test's, given up first.
  HostStream* raw = second.Detach();
  EXPECT_EQ(stream->SetHostStream(raw), Ok);
  raw->Release();
  // The stream now holds the last reference. SetHostStream must not drop the old pointer before
  // securing the new one, or the object would be gone while it is being set.
  EXPECT_EQ(stream->SetHostStream(raw), Ok);
  EXPECT_EQ(stream->GetSize(&size), Ok) << "the stream is still there";
  EXPECT_EQ(stream->Close(), Ok) << "not opened since it was set";
}

TEST_F(SoundStreamTest, DestructionClosesWhatItOpenedAndReleasesEverything) {
  Describe(Layout{});
  // The fixture's own reference keeps the file alive past the stream's end, so it can still be
  // asked whether it was closed.
  auto file = Attach(CountingFile(200));
  ASSERT_EQ(stream->Open(0, 2), Ok);
  host.journal.Start();
  stream.Reset();
  EXPECT_EQ(host.journal.Matching({"HostStream.Close"}).size(), 1u);
  uint32_t position = 0;
  EXPECT_EQ(file->Tell(&position), ErrNotReady) << "closed by the destructor";
}

TEST_F(SoundStreamTest, FreshStreamDestroyedAtOnceCallsNothing) {
  host.journal.Start();
  stream.Reset();
  EXPECT_TRUE(host.journal.Matching({"HostStream.", "HandleService.", "HostCallback."}).empty())
      << host.journal.Text();
}

}  // namespace
}  // namespace zel
