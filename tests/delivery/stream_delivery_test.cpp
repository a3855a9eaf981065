#include <gtest/gtest.h>

#include "reader_fixture.h"

namespace zel {
namespace {

using host::Delivery;
using testing::FileOf;
using testing::Pattern;
using testing::ReaderTest;
using testing::Swapped;

TEST_F(ReaderTest, AStreamReceptorGetsTheStreamAtItsStartEveryTime) {
  Attach(FileOf(Pattern(100)));
  auto receptor = Streamed(Delivery::Plain, 30);
  host.journal.Start();
  EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
  EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
  host.journal.Stop();
  EXPECT_EQ(receptor->Streams(), 2u);
  EXPECT_EQ(host.journal.Matching({"FileService.OpenReadStream"}).size(), 1u)
      << "the second Push has no header step";
  EXPECT_EQ(host.journal.Matching({"SoundStreamReceptor.SetStream"}).size(), 2u);
  auto once = Swapped(Pattern(100));
  auto twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(receptor->Bytes(), twice);
}

TEST_F(ReaderTest, AStreamThatCannotBeRewoundIsNotHandedOver) {
  constexpr Result kFault = 0x80041234;
  Attach(FileOf(Pattern(100)));
  auto receptor = Streamed(Delivery::Plain, 30);
  ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
  FailNext("HostStream.Seek", kFault);
  EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), kFault);
  EXPECT_EQ(receptor->Streams(), 1u);
}

// A receptor that fails with the stream has read part of it, through a
// decoder that moved on with it: the next Push starts over with a fresh
// header step, stream and decoder.
TEST_F(ReaderTest, AFailedHandOverStartsOverAtTheNextPush) {
  constexpr Result kFault = 0x80041234;
  const auto data = Pattern(1000);
  for (const char* operation : {"HostStream.Read", "HandleStream.Read", "HandleStream.Seek"}) {
    SCOPED_TRACE(operation);
    // Halfway through the calls of a whole delivery: inside the reading.
    Attach(FileOf(data));
    auto receptor = Streamed(Delivery::Decoded, 64);
    uint32_t before = host.faults.Calls(operation);
    ASSERT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
    const uint32_t half = (host.faults.Calls(operation) - before) / 2;

    Attach(FileOf(data));
    receptor->Clear();
    before = host.faults.Calls(operation);
    host.faults.FailNth(operation, before + half, kFault);
    EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), kFault);
    host.faults.Clear();
    receptor->Clear();
    host.journal.Clear();
    host.journal.Start();
    EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
    host.journal.Stop();
    EXPECT_EQ(host.journal.Matching({"SoundStreamReceptor.SetDescription"}).size(), 1u);
    EXPECT_EQ(receptor->Bytes(), testing::Doubled(data));
  }
}

// Only a failure ends the reader's hold on a stream it handed over, and it
// lets go without closing: a receptor that kept the stream reads all of it.
// A status is a success, which Push answers as it came.
TEST_F(ReaderTest, AReceptorThatKeepsTheStreamReadsItWhateverItAnswered) {
  constexpr Result kFault = 0x80041234;
  const auto data = Pattern(1000);
  struct Case {
    const char* name;
    Delivery choice;
    Result answer;
    size_t headerStepsAfter;  // of the next Push
  } cases[] = {
      {"plain, a failure", Delivery::Plain, kFault, 1},
      {"decoded, a failure", Delivery::Decoded, kFault, 1},
      {"plain, StatusIgnored", Delivery::Plain, StatusIgnored, 0},
      {"decoded, StatusIgnored", Delivery::Decoded, StatusIgnored, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(FileOf(data));
    auto receptor = Streamed(c.choice, 64);
    receptor->KeepStream();
    receptor->AnswerWith(c.answer);
    EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), c.answer);
    ASSERT_NE(receptor->Kept(), nullptr);
    EXPECT_EQ(receptor->ReadAll(receptor->Kept()), Ok);
    EXPECT_EQ(receptor->LastResult(), ErrEndOfData);
    EXPECT_EQ(receptor->Bytes(), c.choice == Delivery::Plain ? Swapped(data) : testing::Doubled(data));

    host.journal.Clear();
    host.journal.Start();
    EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), c.answer);
    host.journal.Stop();
    EXPECT_EQ(host.journal.Matching({"SoundStreamReceptor.SetDescription"}).size(), c.headerStepsAfter);
    receptor->Clear();
  }
}

// A decoder's state runs on from block to block, so sound read again from
// the start is decoded from a fresh Begin: the stream handed over again, and
// blocks after a hand-over.
TEST_F(ReaderTest, SoundReadAgainFromItsStartIsDecodedFromAFreshBegin) {
  const auto data = Pattern(500);
  Attach(FileOf(data));
  auto streamed = Streamed(Delivery::Decoded, 64);
  auto blocks = Block(Delivery::Decoded, 64);
  for (int round = 1; round <= 2; ++round) {
    streamed->Clear();
    EXPECT_EQ(reader->Push(streamed.Get(), IID_SoundStreamReceptor), Ok);
    EXPECT_EQ(streamed->Bytes(), testing::Doubled(data));
    EXPECT_EQ(decoders.begins, static_cast<uint32_t>(round));
    EXPECT_EQ(decoders.ends, static_cast<uint32_t>(round - 1));
  }
  EXPECT_EQ(PushAll(blocks.Get(), IID_SoundReceptor).back(), Ok);
  EXPECT_EQ(blocks->Bytes(), testing::Doubled(data));
  EXPECT_EQ(decoders.begins, 3u);
}

TEST_F(ReaderTest, AStreamReceptorCanStartAtAnAnchor) {
  Attach(FileOf(Pattern(1000)));
  auto receptor = Streamed(Delivery::Plain, 64);
  receptor->StartAtFrame(100);  // 16-bit mono: 200 bytes in
  EXPECT_EQ(reader->Push(receptor.Get(), IID_SoundStreamReceptor), Ok);
  const auto all = Swapped(Pattern(1000));
  EXPECT_EQ(receptor->Bytes(), std::vector<uint8_t>(all.begin() + 200, all.end()));
}

}  // namespace
}  // namespace zel
